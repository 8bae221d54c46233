// Contacts reach the components after the physics step, once per touch, and handlers may
// change the world freely.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Ref.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class ContactDeliveryTest : public PhysicsTest {
 protected:
  // A knife-like box thrown straight up from the origin.
  Object* Throw(float speed, Vec2 from = {0, 0}) {
    Object* knife = Box("Knife", from, kDynamic);
    knife->tag = "Knife";
    Rb(knife).freezeRotation(true);
    // At the default mass the impulse equals the speed: 12 gives 12 units a second, or 0.2 a
    // frame.
    Rb(knife).AddImpulse({0, speed});
    return knife;
  }
};

TEST_F(ContactDeliveryTest, ThrownBoxSticksInTurningWoodAndTurnsWithIt) {
  Object* log = Circle("Log", {0, 3}, kKinematic, 1.0f);
  log->tag = "Wood";
  log->AddComponent<Spinner>()->degreesPerFrame = 3;
  ContactLog& woodLog = Log(log);
  Object* knife = Throw(12);
  ContactLog& knifeLog = Log(knife);

  Vec2 stuckLocal;
  uint64_t stuckFrame = 0;
  bool bodyMatchedObject = false;
  // Hitting the wood makes the knife part of it: kinematic, at rest and a child of the log. From
  // then on its body takes its pose from the object instead of flying on.
  knifeLog.onCollision = [&](Object& other) {
    Rigidbody2D& rb = Rb(knife);
    // Dynamic bodies have already written their pose back when handlers run.
    bodyMatchedObject = (rb.position() - knife->position().xy()).Length() < 1e-4f;
    if (other.tag != "Wood") return;
    rb.isKinematic(true);
    rb.velocity({0, 0});
    knife->SetParent(&other, true);
    // Read after the reparenting, so this is the knife's place in the log's own space, which the
    // turning must not change.
    stuckLocal = knife->localPosition.xy();
    stuckFrame = Time::frameCount();
  };
  Frames(40);

  ASSERT_EQ(knifeLog.collisions.size(), 1u) << "the knife touches the wood once";
  EXPECT_EQ(knifeLog.collisions[0].other, "Log");
  EXPECT_FALSE(knifeLog.collisions[0].insideStep) << "handlers run after b2World::Step, not inside it";
  ASSERT_EQ(woodLog.collisions.size(), 1u) << "the wood hears of the same contact once";
  EXPECT_EQ(woodLog.collisions[0].other, "Knife");
  EXPECT_FALSE(woodLog.collisions[0].insideStep);
  EXPECT_TRUE(bodyMatchedObject);
  ASSERT_EQ(knife->parent(), log);

  // Since the hit the log has turned 3 degrees a frame; the knife kept its place on it.
  const float turned = 3.0f * static_cast<float>(Time::frameCount() - stuckFrame);
  // The knife's tip starts 1.7 below the wood and covers about 0.2 a frame, so it hits around
  // frame 10. The 30 or so frames left, at 3 degrees each, make about 90.
  EXPECT_GT(turned, 60.0f);
  // Bodies take the transform before the step and the spinner turns the log after it: with the
  // spinner stopped for a frame the body has caught up.
  log->GetComponent<Spinner>()->enabled(false);
  Frames(1);
  EXPECT_NEAR(knife->localPosition.x, stuckLocal.x, 1e-4);
  EXPECT_NEAR(knife->localPosition.y, stuckLocal.y, 1e-4);
  const Vec2 expected = log->TransformPoint(stuckLocal);
  const Vec2 body = Rb(knife).position();
  EXPECT_NEAR(body.x, expected.x, 1e-3) << "the kinematic body follows the turning log";
  EXPECT_NEAR(body.y, expected.y, 1e-3);
  // The remainder folds the difference into -180 to 180, so angles a full turn apart count as
  // equal.
  EXPECT_NEAR(std::remainder(Rb(knife).rotation() - knife->rotation(), 360.0f), 0, 1e-2);
  EXPECT_EQ(Rb(knife).velocity(), (Vec2{0, 0}));
}

TEST_F(ContactDeliveryTest, TriggerOverlapIsDeliveredOnceAfterTheStepAndDoesNotDeflect) {
  // With gravity off the knife's speed can change only by a collision, so the speed check at the
  // end shows whether the apple deflected it.
  physics().gravity({0, 0});
  Object* apple = Circle("Apple", {0, 2}, kKinematic, 0.3f);
  apple->GetComponent<CircleCollider2D>()->isTrigger = true;
  ContactLog& appleLog = Log(apple);
  Object* knife = Throw(12);
  ContactLog& knifeLog = Log(knife);
  Frames(30);

  ASSERT_EQ(appleLog.triggers.size(), 1u);
  EXPECT_EQ(appleLog.triggers[0].other, "Knife");
  EXPECT_FALSE(appleLog.triggers[0].insideStep);
  ASSERT_EQ(knifeLog.triggers.size(), 1u);
  EXPECT_EQ(knifeLog.triggers[0].other, "Apple");
  EXPECT_TRUE(appleLog.collisions.empty() && knifeLog.collisions.empty()) << "a trigger never collides";
  // The apple ends at 2.3. Thirty frames at 0.2 each carry the knife to about 6.
  EXPECT_GT(knife->position().y, 2.5f) << "the knife passed through";
  EXPECT_NEAR(Rb(knife).velocity().y, 12.0f, 1e-3);
}

TEST_F(ContactDeliveryTest, RigidbodyObjectHearsOfItsChildShapesOnce) {
  physics().gravity({0, 0});
  Object* apple = Circle("Apple", {0, 2}, kKinematic, 0.3f);
  apple->GetComponent<CircleCollider2D>()->isTrigger = true;
  Object* knife = Throw(12);
  // With the knife's own box off, the tip below is the only shape on its body, so whatever the
  // knife hears must come through the child.
  knife->GetComponent<BoxCollider2D>()->enabled(false);
  Object* tip = Box("Tip", {0, 0.3f}, kStatic, {0.1f, 0.1f}, knife);
  ContactLog& knifeLog = Log(knife);
  ContactLog& tipLog = Log(tip);
  ContactLog& appleLog = Log(apple);
  Frames(30);
  ASSERT_EQ(tipLog.triggers.size(), 1u);
  ASSERT_EQ(knifeLog.triggers.size(), 1u) << "the shape's rigidbody object hears too";
  EXPECT_EQ(knifeLog.triggers[0].other, "Apple");
  ASSERT_EQ(appleLog.triggers.size(), 1u);
  EXPECT_EQ(appleLog.triggers[0].other, "Tip") << "the other side gets the shape itself";
}

// Switched off before its first step or after it has stood in the world: its shape is gone.
TEST_F(ContactDeliveryTest, SwitchedOffColliderNeverReports) {
  // Frames(0) runs no step, so in the first case the shape is switched off before physics has ever
  // stepped with it.
  for (const int framesInTheWorld : {0, 2}) {
    SCOPED_TRACE(framesInTheWorld == 0 ? "before its first step" : "after it has stood in the world");
    Restart();
    Object* log = Circle("Log", {0, 3}, kStatic, 1.0f);
    Frames(framesInTheWorld);
    log->GetComponent<CircleCollider2D>()->enabled(false);
    ContactLog& woodLog = Log(log);
    Object* knife = Throw(12);
    ContactLog& knifeLog = Log(knife);
    Frames(40);
    EXPECT_TRUE(woodLog.collisions.empty());
    EXPECT_TRUE(knifeLog.collisions.empty());
    // The log's lower edge is at 2, so a knife that hit it would stop near 1.7. In free flight it
    // is above 5 after 40 frames, gravity included.
    EXPECT_GT(knife->position().y, 4.0f) << "nothing stopped the knife";
  }
}

TEST_F(ContactDeliveryTest, ColliderSwitchedOffByAnEarlierHandlerSkipsItsQueuedPair) {
  physics().gravity({0, 0});
  std::vector<Object*> pickups;
  for (const char* name : {"Apple", "Key"}) {
    // Same centre and same radius, so the knife reaches both pickups in the same step and two
    // pairs are queued.
    Object* p = Circle(name, {0, 2}, kKinematic, 0.3f);
    p->GetComponent<CircleCollider2D>()->isTrigger = true;
    // Called for its effect: it attaches the recorder, which the Log calls at the end then find
    // again.
    Log(p);
    pickups.push_back(p);
  }
  Object* knife = Throw(12);
  ContactLog& knifeLog = Log(knife);
  // Both overlaps begin in the same step; the first one delivered switches both pickups off.
  knifeLog.onTrigger = [&](Collider2D&) {
    for (Object* p : pickups) p->GetComponent<CircleCollider2D>()->enabled(false);
  };
  Frames(30);
  EXPECT_EQ(knifeLog.triggers.size(), 1u);
  // The hits are added up because the order of the two pairs is not fixed. The pair being
  // delivered still reaches its pickup, whichever side hears first, and the other pair reaches
  // nobody.
  const size_t pickupHits = Log(pickups[0]).triggers.size() + Log(pickups[1]).triggers.size();
  EXPECT_EQ(pickupHits, 1u) << "only the pair delivered first reaches a pickup";
}

TEST_F(ContactDeliveryTest, OnlyPairsWithADynamicBodyReport) {
  // Box2D does not pair kinematic with static bodies; a thrown knife is dynamic.
  const struct {
    RigidbodyType2D mover;
    size_t expected;
  } cases[] = {{kDynamic, 1}, {kKinematic, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mover == kDynamic ? "dynamic" : "kinematic");
    Restart();
    physics().gravity({0, 0});
    Object* wall = Circle("Wall", {0, 3}, kStatic, 0.5f);
    ContactLog& wallLog = Log(wall);
    Object* mover = Box("Mover", {0, 0}, c.mover);
    // At 6 units a second the mover covers 6 units in the 60 frames. It meets the wall's lower
    // edge at 2.5 on the way, so the kinematic one has every chance to report and still does not.
    Rb(mover).velocity({0, 6});
    Frames(60);
    EXPECT_EQ(wallLog.collisions.size(), c.expected);
  }
}

TEST_F(ContactDeliveryTest, DestroyingFromInsideACollisionHandlerIsSafe) {
  const struct {
    const char* name;
    bool immediate;
    bool destroyOther;
  } cases[] = {{"self, at once", true, false}, {"self, end of frame", false, false}, {"other, at once", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Object* log = Circle("Log", {0, 3}, kStatic, 1.0f);
    Object* knife = Throw(12);
    // A Ref turns false once its object is destroyed, so it can be tested afterwards where the
    // plain pointer must not be used.
    Ref<Object> knifeRef(knife), logRef(log);
    Log(knife).onCollision = [&, c](Object& other) {
      Object* victim = c.destroyOther ? &other : knife;
      if (c.immediate) {
        // Nothing after this call uses the captures: in the self case the knife being destroyed
        // owns the ContactLog that holds this very handler.
        DestroyImmediate(victim);
      } else {
        Destroy(victim);
      }
    };
    Frames(40);
    // Two bodies went in, the log's static one and the knife's. One is left whichever of them was
    // the victim.
    EXPECT_EQ(physics().BodyCount(), 1) << "the destroyed object's body is gone";
    EXPECT_EQ(static_cast<bool>(knifeRef), c.destroyOther);
    EXPECT_EQ(static_cast<bool>(logRef), !c.destroyOther);
    // Further steps run with the survivor alone, so a leftover reference to the destroyed body or
    // its contact would be met here.
    Frames(5);
  }
}

TEST_F(ContactDeliveryTest, HandlerMayFlingBodiesSwitchShapesAndInstantiate) {
  Object* log = Circle("Log", {0, 3}, kStatic, 1.0f);
  std::vector<Ref<Object>> stuck;
  for (int i = 0; i < 4; ++i) {  // upper half only: the thrown knife reaches the wood first
    const float angle = 60.0f * static_cast<float>(i) * kDegToRad;
    Object* k = Box("Stuck", {std::cos(angle) * 1.1f, std::sin(angle) * 1.1f}, kKinematic, {0.2f, 0.6f}, log);
    k->tag = "Knife";
    stuck.emplace_back(k);
  }
  Object* knife = Throw(12);
  Ref<Object> spawned;
  Log(knife).onCollision = [&](Object& other) {
    // Only the log sets things off; a touch with anything else must not fling the knives.
    if (&other != log) return;
    for (auto& ref : stuck) {
      Rigidbody2D& rb = Rb(ref.get());
      // The shape goes off before the body turns dynamic, so the flung knives cannot knock against
      // the log or one another.
      ref->GetComponent<BoxCollider2D>()->enabled(false);
      // This has to come before the impulse, since Box2D applies impulses to dynamic bodies only.
      rb.isKinematic(false);
      rb.gravityScale(2.5f);
      rb.freezeRotation(false);
      rb.angularVelocity(350);
      rb.AddImpulse({2, 5});
    }
    log->GetComponent<CircleCollider2D>()->enabled(false);
    // Made while contacts are still being delivered. It is held through a Ref and checked before
    // use, because the handler may not have run at all.
    spawned = Box("Spawned", {0, -3}, kDynamic);
  };
  Frames(80);
  ASSERT_TRUE(spawned) << "the knife reached the log";
  for (auto& ref : stuck) {
    EXPECT_TRUE(Rb(ref.get()).bodyType() == kDynamic);
    EXPECT_LT(ref->position().y, -2.0f) << "flung knives fall under 2.5 g";
    EXPECT_GT(std::abs(ref->rotation()), 45.0f) << "and spin at 350 degrees a second";
  }
  EXPECT_LT(spawned->position().y, -3.0f) << "an object made in a handler simulates from the next step";
}

}  // namespace
}  // namespace physics_test
