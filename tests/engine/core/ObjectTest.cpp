/*
 * Checks how objects, their components and the handles to them live through frames: when lifecycle
 * handlers run, when destruction takes effect, how activity and transforms pass down the tree, and
 * what lookups return. The tests build a small tree, advance it with Frames and compare its state
 * or the log that Probe's handlers write. That log is shared by the whole file, so SetUp empties
 * it, and some tests clear it again midway to look only at later calls. Effects due at once are
 * checked before the next Frames call and deferred ones after it, so moving such a call changes
 * what a test proves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> gLog;

class Probe : public Component {
 public:
  // On an active object Awake and OnEnable run inside AddComponent, so an id assigned afterwards
  // shows only from the next handler on; those two are logged under "p".
  std::string id = "p";
  void Awake() override { gLog.push_back(id + ".Awake"); }
  void OnEnable() override { gLog.push_back(id + ".OnEnable"); }
  void Start() override { gLog.push_back(id + ".Start"); }
  void Update() override { gLog.push_back(id + ".Update"); }
  void OnDisable() override { gLog.push_back(id + ".OnDisable"); }
  void OnDestroy() override { gLog.push_back(id + ".OnDestroy"); }
};

class ObjectTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gLog.clear();
  }
};

TEST_F(ObjectTest, LifecycleRunsInOrderAcrossFrames) {
  Object* o = CreateObject("o");
  o->AddComponent<Probe>();
  // No frame has run yet: attaching to an active object calls both handlers at once, while Start
  // waits for the first frame.
  EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  Frames(2);
  EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.Update"}));
  gLog.clear();
  Destroy(o);
  EXPECT_TRUE(gLog.empty()) << "Destroy takes effect at the end of the frame";
  Frames(1);
  // The object still gets its Update in the frame that ends it; OnDisable and OnDestroy follow, in
  // that order.
  EXPECT_EQ(gLog, (std::vector<std::string>{"p.Update", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(ObjectTest, TemplateValuesAreSetBeforeAwake) {
  std::string seen;
  class Reader : public Component {
   public:
    std::string* out = nullptr;
    std::string value;
    // Writes through out, which is null until the prefab's builder sets it, so an Awake that ran
    // inside AddComponent here would dereference null.
    void Awake() override { *out = value; }
  };
  Prefab prefab("Thing", [&](Object& o) {
    auto* r = o.AddComponent<Reader>();
    r->out = &seen;
    r->value = "configured";
  });
  Object* copy = Instantiate(prefab, Vec3{1, 2, 0}, 30, nullptr);
  EXPECT_EQ(seen, "configured");
  EXPECT_EQ(copy->name, "Thing");
  EXPECT_FLOAT_EQ(copy->position().x, 1);
  EXPECT_FLOAT_EQ(copy->rotation(), 30);
}

TEST_F(ObjectTest, RefReadsEmptyOnceObjectIsDestroyed) {
  Object* parent = CreateObject("parent");
  Object* child = CreateObject("child", parent);
  auto* probe = child->AddComponent<Probe>();
  Ref<Object> parentRef(parent);
  // Points at a component of the child, which is never destroyed by name, so it empties only if
  // destruction walks down from the parent.
  Ref<Probe> probeRef(probe);
  Destroy(parent);
  EXPECT_TRUE(parentRef) << "still there until the end of the frame";
  Frames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(probeRef) << "children and their components go with their parent";
  EXPECT_EQ(world().ObjectCount(), 0u);
}

TEST_F(ObjectTest, DestroyImmediateEmptiesHandlesAtOnceButKeepsMemoryForTheFrame) {
  Object* o = CreateObject("o");
  Ref<Object> ref(o);
  DestroyImmediate(o);
  EXPECT_FALSE(ref);
  // Reading through the raw pointer is allowed only because no frame has run since the
  // destruction; after one, only the Ref may be asked.
  EXPECT_TRUE(o->IsDestroyed()) << "the memory is still valid inside this frame";
  EXPECT_EQ(world().Find("o"), nullptr);
}

TEST_F(ObjectTest, DestroyFromInsideUpdateOfAnotherObject) {
  class Killer : public Component {
   public:
    Ref<Object> target;
    // Asks for two destructions during the update walk, one of them of the object whose Update is
    // running. Both must wait until the walk is over, or it would go on over dead entries.
    void Update() override {
      if (target) Destroy(target.get());
      Destroy(&gameObject());
    }
  };
  Object* victim = CreateObject("victim");
  victim->AddComponent<Probe>();
  Object* killer = CreateObject("killer");
  killer->AddComponent<Killer>()->target = victim;
  Frames(1);
  EXPECT_EQ(world().ObjectCount(), 0u);
  // A second frame shows that neither object left an entry behind for the next walk to trip over.
  Frames(1);
  EXPECT_EQ(world().ObjectCount(), 0u);
}

TEST_F(ObjectTest, DelayedDestroy) {
  Object* o = CreateObject("o");
  Ref<Object> ref(o);
  Destroy(o, 0.5f);
  // The object must outlast all 30 frames and go in the 31st, so counting the delay one frame
  // earlier or later fails one of the two checks.
  Frames(30);
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, DeactivationDisablesSubtreeAndDefersStart) {
  Object* parent = CreateObject("parent");
  Object* child = CreateObject("child", parent);
  parent->SetActive(false);
  // The child's own switch is on; its inactive parent alone holds Awake back.
  auto* probe = child->AddComponent<Probe>();
  EXPECT_TRUE(gLog.empty()) << "Awake waits until the object is active";
  Frames(2);
  EXPECT_TRUE(gLog.empty());
  parent->SetActive(true);
  Frames(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
  gLog.clear();
  parent->SetActive(false);
  // Checked with no frame in between, since OnDisable runs inside SetActive. Only the parent was
  // switched, yet the child's component hears of it.
  EXPECT_EQ(gLog, (std::vector<std::string>{"p.OnDisable"}));
  EXPECT_FALSE(probe->isActiveAndEnabled());
}

// Each step changes the tree; afterwards every object reads active exactly when it and all its
// ancestors are, and a handler run by the change already sees the tree as it now is.
TEST_F(ObjectTest, ActiveInHierarchyFollowsEveryChangeAbove) {
  Object* root = CreateObject("root");
  Object* a = CreateObject("a", root);
  Object* b = CreateObject("b", a);
  Object* c = CreateObject("c", b);
  Object* other = CreateObject("other");
  // The steps build on one another, so their order matters. Each active list names all of the five
  // objects that should read active after the change; those left out must read inactive.
  const struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<Object*> active;
  } steps[] = {
      {"built", [] {}, {root, a, b, c, other}},
      {"root off", [&] { root->SetActive(false); }, {other}},
      {"b off under an inactive root", [&] { b->SetActive(false); }, {other}},
      {"root on, b still off", [&] { root->SetActive(true); }, {root, a, other}},
      {"b on", [&] { b->SetActive(true); }, {root, a, b, c, other}},
      {"other off", [&] { other->SetActive(false); }, {root, a, b, c}},
      {"b moved under the inactive other", [&] { b->SetParent(other); }, {root, a}},
      {"other on", [&] { other->SetActive(true); }, {root, a, b, c, other}},
      {"c moved to the scene root, other off",
       [&] {
         // c must leave b first. b hangs under other by now, so switching other off takes b down
         // with it while c, already at the root, stays active.
         c->SetParent(nullptr);
         other->SetActive(false);
       },
       {root, a, c}},
      {"a new child of an inactive object", [&] { CreateObject("d", b); }, {root, a, c}},
  };
  bool seenByHandler = true;
  struct Watch : Component {
    Object* below = nullptr;
    bool* seen = nullptr;
    void OnDisable() override {
      // Folds every call into one flag, so a single wrong reading stays recorded. When root goes
      // off, c must already read inactive as a's handler runs, although c sits two levels below a.
      if (seen) *seen = *seen && !below->activeInHierarchy();
    }
  };
  auto* watch = a->AddComponent<Watch>();
  watch->below = c;
  watch->seen = &seenByHandler;
  for (const Step& step : steps) {
    step.change();
    for (Object* o : {root, a, b, c, other}) {
      const bool expected = std::find(step.active.begin(), step.active.end(), o) != step.active.end();
      EXPECT_EQ(o->activeInHierarchy(), expected) << step.what << ": " << o->name;
    }
  }
  watch->seen = nullptr;  // the scene outlives this frame's flag
  EXPECT_TRUE(seenByHandler) << "a's OnDisable saw its grandchild still active";
}

// A component that cannot start yet waits outside the frame's work, and starts, in the order
// components were attached, on the first frame after whatever made it startable.
TEST_F(ObjectTest, WaitingComponentsStartOnceStartableInAttachOrder) {
  struct Case {
    const char* how;
    // A plain function pointer, so the lambdas below can capture nothing and get the objects of
    // the current round as arguments.
    void (*set)(Object& parent, Object& child, Probe& probe, bool startable);
  };
  const Case cases[] = {
      {"object activated", [](Object&, Object& child, Probe&, bool on) { child.SetActive(on); }},
      {"parent activated", [](Object& parent, Object&, Probe&, bool on) { parent.SetActive(on); }},
      {"component enabled", [](Object&, Object&, Probe& probe, bool on) { probe.enabled(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Removes the previous round's objects, whose probes would otherwise go on logging into this
    // one.
    world().DestroyAll();
    Object* parent = CreateObject("parent");
    Object* child = CreateObject("child", parent);
    auto* early = child->AddComponent<Probe>();
    early->id = "early";
    // Comes after AddComponent but before any frame, so early has had its Awake but not its Start.
    c.set(*parent, *child, *early, false);
    // These probes can never start. Attached between early and late, they would keep the pending
    // count above zero if waiting components stayed in it.
    for (int i = 0; i < 200; ++i) {
      Object* idle = CreateObject("idle");
      idle->SetActive(false);
      idle->AddComponent<Probe>();
    }
    CreateObject("late")->AddComponent<Probe>()->id = "late";
    Frames(2);
    EXPECT_EQ(world().PendingStartCount(), 0u) << "components that cannot start are not looked at every frame";
    // Cleared after the change, so handlers run by the change itself do not show. late started
    // during the two frames above and has only its Update left to log.
    c.set(*parent, *child, *early, true);
    gLog.clear();
    Frames(1);
    std::vector<std::string> ran;
    for (const std::string& line : gLog)
      if (line.ends_with(".Start") || line.ends_with(".Update")) ran.push_back(line);
    EXPECT_EQ(ran, (std::vector<std::string>{"early.Start", "early.Update", "late.Update"}))
        << "the woken component runs before those created after it";
  }
}

// Components whose kind has no Update of its own are left out of the frame's walk.
TEST_F(ObjectTest, ComponentsWithoutUpdateLeaveTheFrameWalk) {
  class Quiet : public Component {};
  // Only the one Probe below overrides Update, so of 101 components a single one may remain in the
  // walk.
  for (int i = 0; i < 100; ++i) CreateObject("quiet")->AddComponent<Quiet>();
  CreateObject("busy")->AddComponent<Probe>();
  Frames(2);
  EXPECT_EQ(world().UpdatingCount(), 1u);
}

TEST_F(ObjectTest, WorldTransformFollowsParent) {
  Object* parent = CreateObject("parent");
  parent->localPosition = {2, 0, 0};
  parent->localRotation = 90;
  parent->localScale = {2, 2, 1};
  Object* child = CreateObject("child", parent);
  // Scale, then rotation, then translation: (1, 0) doubles to (2, 0), turns by 90 degrees to (0,
  // 2) and moves by the parent's (2, 0) to (2, 2).
  child->localPosition = {1, 0, 0};
  EXPECT_NEAR(child->position().x, 2, 1e-5);
  EXPECT_NEAR(child->position().y, 2, 1e-5);
  EXPECT_NEAR(child->rotation(), 90, 1e-4);
  // Re-parenting with the world position kept.
  Object* other = CreateObject("other");
  other->localPosition = {-1, -1, 0};
  // The new parent is neither turned nor scaled, so keeping world x at 2 needs a local x of 2 -
  // (-1) = 3. The world scale of 2 must now come from the child itself.
  child->SetParent(other, true);
  EXPECT_NEAR(child->position().x, 2, 1e-5);
  EXPECT_NEAR(child->position().y, 2, 1e-5);
  EXPECT_NEAR(child->localPosition.x, 3, 1e-5);
  EXPECT_NEAR(child->lossyScale().x, 2, 1e-5);
}

// Bit for bit, so a parent's world matrix taken once (the physics passes keep them) makes each
// child's exactly as the child's own call would.
TEST_F(ObjectTest, WorldMatrixIsTheParentsTimesTheLocalOne) {
  // Uneven fractions and angles make the products round, so multiplying in another order or
  // grouping would be likely to show in the last bits. Round values could hide it.
  Object* root = CreateObject("root");
  root->localPosition = {0.1f, 0.95f, 0};
  root->localRotation = 33.3f;
  Object* log = CreateObject("log", root);
  log->localPosition = {-0.7f, 0.3f, 0};
  log->localRotation = 271.9f;
  log->localScale = {1.37f, 1.37f, 1};
  Object* knife = CreateObject("knife", log);
  knife->localPosition = {0.31f, -1.13f, 0};
  knife->localRotation = -57.1f;
  knife->localScale = {0.7f, 0.9f, 1};
  // knife has two levels above it, so its parent's matrix is itself a product; log covers the
  // single-level case.
  for (const Object* o : {log, knife}) {
    const Affine whole = o->LocalToWorld(), stepwise = o->parent()->LocalToWorld() * o->LocalMatrix();
    // Compared below as raw bits, which is stricter than float equality: 0 and -0 would count as
    // different.
    const float got[] = {whole.a, whole.b, whole.c, whole.d, whole.tx, whole.ty};
    const float expected[] = {stepwise.a, stepwise.b, stepwise.c, stepwise.d, stepwise.tx, stepwise.ty};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(expected[i]))
          << o->name << " element " << i << ": expected " << expected[i] << ", got " << got[i];
  }
}

TEST_F(ObjectTest, FindAndTags) {
  Object* a = CreateObject("a");
  a->tag = "Knife";
  Object* b = CreateObject("b");
  b->tag = "Knife";
  // Still tagged and still in the world, so b separates the lookups that skip inactive objects, by
  // name and by tag, from the one that includes them.
  b->SetActive(false);
  EXPECT_EQ(world().Find("a"), a);
  EXPECT_EQ(world().Find("b"), nullptr);
  EXPECT_EQ(world().FindIncludingInactive("b"), b);
  EXPECT_EQ(world().FindGameObjectsWithTag("Knife").size(), 1u);
}

}  // namespace
