// While the game is held (a full-screen ad is up) frames go on, but game time, Update, routines,
// delayed calls, tweens and physics wait; components that run while held go on.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class Counter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

// Counts the same way as Counter; the override alone exempts its updates from the hold, so the two
// counts part only because of it.
class HeldCounter : public Counter {
 public:
  bool RunsWhileGameHeld() const override { return true; }
};

class Waiter : public Component {
 public:
  bool done = false;
  Routine Wait() {
    co_await WaitForSeconds{0.5f};
    done = true;
  }
};

class GameHoldTest : public PhysicsTest {};

TEST_F(GameHoldTest, AHeldGameStandsStillAndGoesOnWhereItStoppedOnceLetGo) {
  Object* game = CreateObject("Game");
  auto* counter = game->AddComponent<Counter>();
  auto* waiter = game->AddComponent<Waiter>();
  auto* ad = CreateObject("Ad")->AddComponent<HeldCounter>();
  Object* falling = Circle("Falling", {0, 0}, RigidbodyType2D::Dynamic, 0.2f);
  Object* turning = CreateObject("Turning");
  Frames(1);
  waiter->StartCoroutine(waiter->Wait());
  RotateBy(turning, 90, 1.0f).SetEase(Ease::Linear);
  // Stops both actions midway: the 0.5 s wait has half left, and the linear turn stands near 22.5
  // of its 90 degrees.
  Seconds(0.25);

  const double time = Time::timeAsDouble();
  const double real = Time::realtimeSinceStartup();
  const int updates = counter->updates, adUpdates = ad->updates;
  const float y = falling->position().y, angle = turning->localRotation;
  eng->SetGameHeld(true);
  // Longer than both the wait and the turn, so either would finish here if held time counted for
  // it. At 60 frames a second it is the 180 updates expected below.
  Seconds(3);
  EXPECT_EQ(Time::timeAsDouble(), time) << "game time stands still";
  EXPECT_NEAR(Time::realtimeSinceStartup() - real, 3.0, 1e-9) << "frames go on";
  EXPECT_EQ(counter->updates, updates);
  EXPECT_EQ(ad->updates, adUpdates + 180) << "the ad's own screen runs";
  EXPECT_FALSE(waiter->done) << "a routine waits";
  EXPECT_EQ(falling->position().y, y) << "bodies wait";
  EXPECT_EQ(turning->localRotation, angle) << "tweens wait";

  eng->SetGameHeld(false);
  // Game time spent waiting is now 0.25 + 0.2 = 0.45 s, just short of 0.5, so a routine that had
  // counted any of the held 3 s would already be done.
  Seconds(0.2);
  EXPECT_NEAR(Time::timeAsDouble() - time, 0.2, 1e-9);
  EXPECT_FALSE(waiter->done) << "the routine goes on where it stopped";
  EXPECT_LT(falling->position().y, y);
  EXPECT_GT(turning->localRotation, angle);
  EXPECT_LT(turning->localRotation, 90.0f);
  // Brings the wait to 0.55 s, past its 0.5.
  Seconds(0.1);
  EXPECT_TRUE(waiter->done);
}

}  // namespace
}  // namespace physics_test
