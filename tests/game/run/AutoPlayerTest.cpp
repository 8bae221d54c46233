#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "game/level/Circle.h"
#include "game/run/AutoPlayer.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Object;

using AutoPlayerTest = testing_support::EngineTest;

// A knife at `degrees` on the rim of a log of radius 1, in the log's own coordinates (0 right,
// 90 below).
engine::Vec3 RimPoint(float degrees) {
  const float r = degrees * engine::kDegToRad;
  return {std::cos(r), -std::sin(r), 0};
}

// The bot's view of the rim follows the knives as the log's children change between calls: moved,
// replaced by another object in the same place in the list, or taken away.
TEST_F(AutoPlayerTest, GapToKnivesFollowsTheKnivesInTheLog) {
  Object* log = engine::CreateObject("Log");
  const game::Circle& circle = *log->AddComponent<game::Circle>();
  Object* a = engine::CreateObject("A", log);
  Object* b = engine::CreateObject("B", log);
  a->tag = b->tag = "Knife";
  a->localPosition = RimPoint(100);
  b->localPosition = RimPoint(200);
  Object* replacement = nullptr;
  const struct Step {
    const char* what;
    std::function<void()> change;
    float expected;  // degrees from the landing slot (90 with the log at 0) to the nearest knife
  } steps[] = {
      {"two knives", [] {}, 10},
      {"the near one moved", [&] { a->localPosition = RimPoint(130); }, 40},
      {"it is not a knife any more", [&] { a->tag = "Apple"; }, 110},
      {"a knife again", [&] { a->tag = "Knife"; }, 40},
      {"the far one gone, another in its place in the list",
       [&] {
         engine::DestroyImmediate(b);
         replacement = engine::CreateObject("C", log);
         replacement->tag = "Knife";
         replacement->localPosition = RimPoint(75);
       },
       15},
      {"that one gone too", [&] { engine::DestroyImmediate(replacement); }, 40},
  };
  for (const Step& step : steps) {
    step.change();
    for (int call = 0; call < 2; ++call)
      EXPECT_NEAR(game::AutoPlayer::GapToKnives(circle, 0), step.expected, 1e-3) << step.what << ", call " << call + 1;
  }
}

}  // namespace
