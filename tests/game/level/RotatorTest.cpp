/*
 * Runs a Rotator through simulated time and compares its object's angle with values worked out by
 * hand. A step adds z degrees, taken the shorter way round, over time seconds, and the next step
 * starts where the last one ended. The second test checks the same rule on the home scene's own
 * log.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/tween/Curve.h"
#include "game/level/Rotator.h"
#include "tests/support/GameFixture.h"

using game::Rotator;

namespace {

using RotatorTest = testing_support::EngineTest;

TEST_F(RotatorTest, TurnsStepAfterStepTheShorterWayShapedByItsCurve) {
  const engine::Curve easeInOut = engine::Curve::EaseInOut();
  // At 7 s the first case is 3.5 steps in, 3.5 * 90 = 315, and at 8 s it is back at 0. In the
  // second, -185 + 360 = 175, so three steps make 525, which is 165 after a full turn.
  const struct Case {
    const char* what;
    float z, time;
    std::optional<engine::Curve> curve;
    // Seconds since the first frame, and the angle then.
    std::vector<std::pair<double, float>> angles;
  } cases[] = {
      {"a quarter turn every 2 s",
       90,
       2,
       engine::Curve::Linear(),
       {{1, 45}, {2, 90}, {3, 135}, {7, 315}, {8, 0}, {9, 45}}},
      {"-185 turns +175",
       -185,
       1,
       easeInOut,
       {{0.25, 175 * easeInOut.Evaluate(0.25f)}, {1, 175}, {1.5, 175 + 87.5f}, {2, 350}, {3, 165}}},
  };
  for (const Case& c : cases) {
    engine::Object* o = engine::CreateObject(c.what);
    auto* r = o->AddComponent<Rotator>();
    r->z = c.z;
    r->time = c.time;
    r->curve = c.curve;
    Frames(1);  // its first frame starts the first step
    double at = 0;
    for (const auto& [seconds, angle] : c.angles) {
      // Times in the table count from the first frame, so only the difference to the previous
      // check is run.
      Seconds(seconds - at);
      at = seconds;
      EXPECT_NEAR(engine::Repeat360(o->localRotation), engine::Repeat360(angle), 0.01)
          << c.what << " at " << seconds << " s";
    }
    engine::DestroyImmediate(o);
  }
}

using HomeLogTest = testing_support::GameSceneTest;

TEST_F(HomeLogTest, TheHomeScreensLogTurnsWithARotator) {
  game::RegisterHomeScene();
  engine::SceneManager::LoadScene("HomeScene");
  Frames(1);
  engine::Object* log = world().Find("HomeLog");
  ASSERT_TRUE(log);
  const Rotator* r = log->GetComponent<Rotator>();
  ASSERT_TRUE(r);
  // The log may already have turned a little, so the step is measured from here.
  const float before = log->localRotation;
  Seconds(static_cast<double>(r->time));
  EXPECT_NEAR(engine::Repeat360(log->localRotation - before), engine::Repeat360(engine::ShorterWay(r->z)), 0.01)
      << "one step in its time";
}

}  // namespace
