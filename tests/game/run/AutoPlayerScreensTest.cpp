/*
 * Runs the play scene with autoplay on and checks that screens which wait for a press get one.
 * Each test opens a screen through the game's own calls, lets time pass and looks at what is shown
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "game/core/GameManager.h"
#include "game/meta/PowerUps.h"
#include "game/run/GamePlayManager.h"
#include "tests/game/run/RunFixture.h"

using game::GameManager;
using game::GamePlayManager;

namespace {

// The bot never stalls on a screen: it looks for a moment, then presses what a player would.
using AutoPlayerScreensTest = testing_support::RunTest;

TEST_F(AutoPlayerScreensTest, RestartsFromTheGameOverView) {
  StartGame({true, 0});
  GameManager::score(4);
  gm().GameOver();
  // The screen is still up at 0.9 s and gone by 1.2 s, which brackets the press.
  Seconds(0.9);
  EXPECT_TRUE(Shown(gm().gameOverView)) << "a moment to read it";
  Seconds(0.3);
  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "GameScene");
  EXPECT_EQ(GameManager::score(), 0) << "a fresh run";
  EXPECT_FALSE(Shown(gm().gameOverView));
}

TEST_F(AutoPlayerScreensTest, TakesTheContinueOffer) {
  int shown = 0;
  StartGame({true, 0});
  gm().rewardedVideo.loaded = [] { return true; };
  // Both callbacks run inside show, reward first, so the offer is settled within that one call.
  gm().rewardedVideo.show = [&](std::function<void()> reward, std::function<void()> close) {
    ++shown;
    reward();
    close();
  };
  gm().GameOver();
  Seconds(1.2);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(GameManager::isGameOver) << "the run goes on";
}

TEST_F(AutoPlayerScreensTest, PressesContinueAfterALevelUpAndClosesThePowerUpsWindow) {
  // The boss win adds 10, and 100 XP completes a level.
  GameManager::XP(90);
  StartGame({true, 5});
  gm().NextLevel();
  Seconds(0.5);
  EXPECT_TRUE(Shown(gm().ContinueButton));
  Seconds(0.7);
  EXPECT_FALSE(Shown(gm().bossFightEnd));
  EXPECT_TRUE(gm().currentCircle) << "the next stage is set up";
  game::PowerUps::instance->ShowPanel();
  Seconds(1.2);
  EXPECT_FALSE(Shown(game::PowerUps::instance->uiPanel));
}

}  // namespace
