/*
 * Checks when coroutines and delayed calls run by having them log the frame number and comparing
 * that log with exact frames. Frames(n) steps a 60 fps clock on which frame 1 stands at 0 s, so a
 * wait of 0.5 s begun in frame 2 ends in frame 32. A routine runs its first stretch inside
 * StartCoroutine, and later frames resume it after each wait. The scheduler's RunningCount and
 * ScheduledCount then show whether finished or orphaned work was let go.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/routine/Scheduler.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Runner : public Component {
 public:
  std::vector<uint64_t> frames;  // frame numbers at which the routine ran
  int calls = 0;

  // Invoke and InvokeRepeating look the method up by this string, so it has to be registered
  // before a test schedules it.
  Runner() {
    RegisterMethod("Tick", [this] {
      ++calls;
      frames.push_back(Time::frameCount());
    });
  }
  Routine Waits() {
    frames.push_back(Time::frameCount());
    co_await NextFrame{};
    frames.push_back(Time::frameCount());
    co_await WaitForSeconds{0.5f};
    frames.push_back(Time::frameCount());
  }
  Routine Forever() {
    for (;;) {
      frames.push_back(Time::frameCount());
      co_await NextFrame{};
    }
  }
  Routine Child() {
    co_await WaitForSeconds{0.1f};
    frames.push_back(Time::frameCount());
  }
  Routine Parent() {
    co_await Child();
    // The added 1000 tells the parent's entry from the child's in the log they share.
    frames.push_back(Time::frameCount() + 1000);
  }
};

using RoutineTest = testing_support::EngineTest;

TEST_F(RoutineTest, ResumesOnTheRightFrames) {
  auto* r = CreateObject("r")->AddComponent<Runner>();
  Frames(1);  // frame 1
  r->StartCoroutine(r->Waits());
  EXPECT_EQ(r->frames, (std::vector<uint64_t>{1})) << "runs at once up to its first wait";
  Frames(1);
  EXPECT_EQ(r->frames, (std::vector<uint64_t>{1, 2}));
  // Suspended at frame 2 (t = 1/60); 0.5 s later is frame 32.
  Frames(29);
  EXPECT_EQ(r->frames.size(), 2u);
  Frames(1);
  EXPECT_EQ(r->frames, (std::vector<uint64_t>{1, 2, 32}));
  EXPECT_EQ(eng->scheduler().RunningCount(), 0u);
}

TEST_F(RoutineTest, EndsWhenOwnerIsDeactivatedOrDestroyed) {
  Object* a = CreateObject("a");
  auto* ra = a->AddComponent<Runner>();
  ra->StartCoroutine(ra->Forever());
  Object* b = CreateObject("b");
  auto* rb = b->AddComponent<Runner>();
  rb->StartCoroutine(rb->Forever());
  Frames(3);
  a->SetActive(false);
  Destroy(b);
  Frames(3);
  // One entry comes from StartCoroutine itself and one from each of the three frames, which makes
  // 4.
  EXPECT_EQ(ra->frames.size(), 4u);
  EXPECT_EQ(eng->scheduler().RunningCount(), 0u);
  a->SetActive(true);
  Frames(2);
  EXPECT_EQ(ra->frames.size(), 4u) << "a stopped routine does not come back with its object";
}

TEST_F(RoutineTest, StopCoroutineAndWaitUntil) {
  auto* r = CreateObject("r")->AddComponent<Runner>();
  RoutineHandle h = r->StartCoroutine(r->Forever());
  Frames(2);
  r->StopCoroutine(h);
  Frames(2);
  EXPECT_EQ(r->frames.size(), 3u);

  bool open = false;
  int passed = 0;
  struct Gate : Component {
    Routine Run(bool* open, int* passed) {
      // The condition is read through the pointer on later frames, so the test's `open` has to
      // outlive the wait.
      co_await WaitUntil{[open] { return *open; }};
      ++*passed;
    }
  };
  auto* g = CreateObject("g")->AddComponent<Gate>();
  g->StartCoroutine(g->Run(&open, &passed));
  Frames(5);
  EXPECT_EQ(passed, 0);
  open = true;
  Frames(1);
  EXPECT_EQ(passed, 1);
}

TEST_F(RoutineTest, AwaitingAChildRoutine) {
  auto* r = CreateObject("r")->AddComponent<Runner>();
  Frames(1);
  r->StartCoroutine(r->Parent());
  Seconds(0.2);
  ASSERT_EQ(r->frames.size(), 2u);
  EXPECT_EQ(r->frames[0], 7u);  // 0.1 s after frame 1
  EXPECT_EQ(r->frames[1], 1008u) << "the parent resumes the frame after its child ends";
}

TEST_F(RoutineTest, InvokeAndInvokeRepeating) {
  auto* r = CreateObject("r")->AddComponent<Runner>();
  Frames(1);
  r->Invoke("Tick", 0.3f);
  EXPECT_TRUE(r->IsInvoking("Tick"));
  Frames(18);
  EXPECT_EQ(r->frames, (std::vector<uint64_t>{19}));
  // Due at 0.3 s, then every 0.25 s of game time (0.55 s is frame 34), without drift.
  r->InvokeRepeating("Tick", 0.0f, 0.25f);
  Frames(31);
  // Frame 19 has already run when the repeat is requested, so the call due at 0.3 s lands in frame
  // 20. Later calls keep to the original due times, 0.55 s and 0.8 s, which gives frames 34 and 49
  // instead of 35 and 50.
  EXPECT_EQ(r->frames, (std::vector<uint64_t>{19, 20, 34, 49}));
  r->CancelInvoke("Tick");
  // The next call would be due at 1.05 s, in frame 64, which lies inside these 30 frames.
  Frames(30);
  EXPECT_EQ(r->calls, 4);
}

#ifndef NDEBUG
// A delayed call by a name never registered is a caller bug, like the engine's other contracts.
TEST_F(RoutineTest, InvokeByAMisspeltNameStopsADebugBuild) {
  auto* r = CreateObject("r")->AddComponent<Runner>();
  EXPECT_DEATH(r->Invoke("Tikc", 0.1f), "Invoke of a method that was never registered");
  EXPECT_DEATH(r->InvokeRepeating("Tikc", 0.1f, 1.0f), "Invoke of a method that was never registered");
}
#endif

TEST_F(RoutineTest, DelayedCallsDieWithTheirOwner) {
  Object* o = CreateObject("o");
  auto* r = o->AddComponent<Runner>();
  r->Invoke("Tick", 0.1f);
  Destroy(o);
  Frames(20);
  EXPECT_EQ(eng->scheduler().ScheduledCount(), 0u);
}

}  // namespace
