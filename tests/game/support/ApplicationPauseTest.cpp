/*
 * Sends the application to the background in the middle of a run and checks that game time, the
 * flying knife, the turning log and a scheduled task all stand still, then carry on from the same
 * values. The state is noted just before the pause, compared after many paused frames, and
 * compared again after the first frame that follows the return.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/knife/Knife.h"
#include "game/level/Circle.h"
#include "game/run/GamePlayManager.h"
#include "game/support/Timer.h"
#include "tests/support/GameFixture.h"

using game::GameManager;
using game::GamePlayManager;

namespace {

// Records each pause message in order, so a missing, repeated or swapped one shows in the list.
struct PauseSpy : engine::Component {
  std::vector<bool> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

using ApplicationPauseTest = testing_support::GameSceneTest;

// A knife in flight, the turning log and a delayed task all hold while the application is in the
// background, and the run goes on from there when it comes back.
TEST_F(ApplicationPauseTest, ARunHoldsInTheBackgroundAndResumesWhereItWas) {
  StartGame();
  GamePlayManager& gm = *GamePlayManager::instance;
  auto* spy = engine::CreateObject("spy")->AddComponent<PauseSpy>();
  for (int i = 0; i < 60 && !(gm.currentKnife && gm.currentKnife->gameObject().localPosition.y == 0); ++i) Frames(1);
  ASSERT_TRUE(gm.currentKnife);
  engine::Object& knife = gm.currentKnife->gameObject();
  engine::Object& log = gm.currentCircle->gameObject();
  int taskRuns = 0;
  // Scheduled right before the throw, so both the task and the flight are still pending when the
  // pause comes.
  game::Timer::Schedule(spy, 0.5f, [&] { ++taskRuns; });
  const double scheduled = engine::Time::timeAsDouble();
  gm.Throw();
  Frames(3);
  const int score = GameManager::score();
  const float knifeY = knife.position().y, logAngle = log.localRotation;
  const double time = engine::Time::timeAsDouble();
  const auto frame = engine::Time::frameCount();

  eng->SetApplicationPaused(true);
  // 600 frames would be 10 s of play, far longer than the rest of the flight and the 0.5 s task
  // need.
  Frames(600);
  EXPECT_EQ(engine::Time::timeAsDouble(), time) << "no game time passes";
  EXPECT_EQ(engine::Time::frameCount(), frame);
  EXPECT_EQ(knife.position().y, knifeY) << "the knife holds in flight";
  EXPECT_EQ(log.localRotation, logAngle) << "the log holds";
  EXPECT_EQ(taskRuns, 0) << "the delayed task waits";

  eng->SetApplicationPaused(false);
  // The message comes once per change and not once per paused frame, and has arrived before the
  // next frame runs.
  EXPECT_EQ(spy->calls, (std::vector<bool>{true, false}));
  Frames(1);
  EXPECT_GT(knife.position().y, knifeY) << "the knife flies on";
  EXPECT_NE(log.localRotation, logAngle) << "the log turns on";
  for (int i = 0; i < 60 && GameManager::score() == score; ++i) Frames(1);
  EXPECT_EQ(GameManager::score(), score + 1) << "the knife lands";
  // Steps to 0.45 s of game time after the scheduling, whatever the flight took: if 0.2 s have
  // gone by, 0.25 s are left. The 0.1 s below then crosses the 0.5 s mark.
  Seconds(0.5 - (engine::Time::timeAsDouble() - scheduled) - 0.05);
  EXPECT_EQ(taskRuns, 0) << "half a second of game time has not passed yet";
  Seconds(0.1);
  EXPECT_EQ(taskRuns, 1);
}

}  // namespace
