// One engine frame runs its steps in a fixed order: input poll, main-thread queue, physics step
// then contact callbacks, Start of new components, Update, timed routines and delayed calls,
// tweens, end-of-frame destruction and scene load.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// What happened in which frame, in the order it happened.
std::vector<std::string> gLog;
std::vector<uint64_t> gFrames;
constexpr std::nullopt_t kStaticBody = std::nullopt;

void Note(std::string what) {
  gLog.push_back(std::move(what));
  gFrames.push_back(Time::frameCount());
}

class Probe : public Component {
 public:
  std::string id;
  explicit Probe(std::string name) : id(std::move(name)) {
    RegisterMethod("Ping", [this] { Note(id + " delayed call"); });
  }
  void Start() override { Note(id + " Start"); }
  void Update() override { Note(id + " Update"); }
  void OnDestroy() override { Note(id + " OnDestroy"); }
  void OnCollisionEnter2D(Object& other) override {
    Note(id + " OnCollisionEnter2D " + other.name + (Physics2D::Current()->InStep() ? " inside the step" : ""));
  }
  Routine WaitOneFrame() {
    co_await NextFrame{};
    Note(id + " routine");
  }
};

// Logs its own destruction only.
class Victim : public Component {
 public:
  void OnDestroy() override { Note("victim OnDestroy"); }
};

class FrameOrderTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    gLog.clear();
    gFrames.clear();
  }
  // The entries noted during `frame`.
  static std::vector<std::string> During(uint64_t frame) {
    std::vector<std::string> out;
    for (size_t i = 0; i < gLog.size(); ++i)
      if (gFrames[i] == frame) out.push_back(gLog[i]);
    return out;
  }
};

TEST_F(FrameOrderTest, OneFrameRunsEveryStepInOrder) {
  SceneManager::RegisterScene("Next", 0, [] { Note("scene Next built"); });
  // A static wall and a dynamic body far from it; both survive the scene load.
  Object* wall = Box("Wall", {0, 0}, kStaticBody, {1, 1});
  Object* mover = Box("Mover", {5, 0}, RigidbodyType2D::Dynamic, {1, 1});
  Rb(mover).gravityScale(0);
  Probe* early = mover->AddComponent<Probe>("early");
  Object* victim = CreateObject("Victim");
  victim->AddComponent<Victim>();
  for (Object* o : {wall, mover}) DontDestroyOnLoad(o);
  Frames(1);
  ASSERT_EQ(During(1), (std::vector<std::string>{"early Start", "early Update"}));

  // Everything below is set up between frames 1 and 2 and takes effect in frame 2.
  mover->localPosition = {0, 0, 0};  // into the wall: the next step makes the contact
  Object* late = CreateObject("Late");
  DontDestroyOnLoad(late);
  late->AddComponent<Probe>("late");
  early->StartCoroutine(early->WaitOneFrame());
  early->Invoke("Ping", 0);
  float value = 0;
  To(
      mover, [&] { return value; }, [&](float v) { value = v; }, 1, static_cast<float>(Time::kFixedStep))
      .OnUpdate([] { Note("tween OnUpdate"); })
      .OnComplete([] { Note("tween OnComplete"); });
  Destroy(victim);
  SceneManager::LoadScene("Next");
  eng->input().InjectPointerDown({100, 100});
  std::thread([] {
    MainThread::Post([] {
      Note(std::string("main-thread task, pointer down ") + (Input::GetMouseButtonDown(0) ? "seen" : "not seen yet"));
    });
  }).join();
  Frames(1);

  const std::vector<std::string> expected{
      // 1. input poll, then 2. the main-thread queue
      "main-thread task, pointer down seen",
      // 3. physics step, then contact callbacks
      "early OnCollisionEnter2D Wall",
      // 4. Start of components created since frame 1
      "late Start",
      // 5. Update
      "early Update",
      "late Update",
      // 6. timed routines, then delayed calls
      "early routine",
      "early delayed call",
      // 7. tweens
      "tween OnUpdate",
      "tween OnComplete",
      // 8. end-of-frame destruction, then the scene load
      "victim OnDestroy",
      "scene Next built",
  };
  EXPECT_EQ(During(2), expected) << "every entry: " << testing::PrintToString(gLog);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Next");
  Frames(1);
  EXPECT_EQ(During(3), (std::vector<std::string>{"early Update", "late Update"}))
      << "routine, delayed call and tween ran once; the contact is reported once";
}

}  // namespace
}  // namespace physics_test
