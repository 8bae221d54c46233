/*
 * Follows a boss fight from its banner to its end screen and on to the next stage. Starting on
 * stage 4 and calling NextLevel brings the banner, while starting on stage 5 goes straight to the
 * boss log, which NextLevel then finishes. The end screen pays 10 XP, counts the boss and fills
 * the XP bar. After that it closes by itself, unless a completed level or an open rate prompt
 * makes it wait for the continue button.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/WallClock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/meta/ProgressBar.h"
#include "game/meta/RateGame.h"
#include "game/run/GamePlayManager.h"
#include "game/support/Music.h"
#include "tests/game/run/RunFixture.h"

using game::GameManager;
using game::GamePlayManager;

namespace {

class BossFightTest : public testing_support::RunTest {
 protected:
  // Starts on the boss stage and finishes the boss log; the end screen opens at once.
  void WinBoss() {
    // The second option is the stage the run starts on; stage 5 is a boss stage.
    StartGame({false, 5});
    Frames(1);  // a reloaded scene starts on the frame after its load
    // Leaves only this helper when it fails, so the calling test goes on with its own checks.
    ASSERT_TRUE(gm().currentCircle);
    gm().NextLevel();
  }
  game::ProgressBar& Bar() { return *gm().xpPregressBar->GetComponent<game::ProgressBar>(); }
  float Fill1() { return Bar().bar1->localScale.x; }
  float Fill2() { return Bar().bar2->localScale.x; }
  // The instance is tested first because one case below destroys the prompt, and its panel can't
  // be read then.
  static bool RatePromptShown() { return game::RateGame::instance && Shown(game::RateGame::instance->uiPanel); }
};

TEST_F(BossFightTest, TheBannerShowsForTwoSecondsBeforeTheBossLog) {
  StartGame({false, 4});
  // Drops the sounds of the run's start, so the loop below sees only what NextLevel plays.
  eng->audio().ClearRecords();
  gm().NextLevel();
  EXPECT_TRUE(Shown(gm().bossFightStart));
  EXPECT_FALSE(Shown(gm().SkipLevelButton));
  bool sting = false;
  // rfind with position 0 matches only at the start of the name, so every clip whose name begins
  // with "boss_start" counts, whichever variant was picked.
  for (const auto& r : eng->audio().Recorded()) sting |= r.clipName.rfind("boss_start", 0) == 0;
  EXPECT_TRUE(sting) << "a boss start sting plays";
  // The checks at 1.95 s and 2.05 s close in on the two-second banner from both sides.
  Seconds(1.95);
  EXPECT_TRUE(Shown(gm().bossFightStart));
  EXPECT_EQ(LogCount(), 0);
  Seconds(0.1);
  EXPECT_FALSE(Shown(gm().bossFightStart));
  EXPECT_EQ(LogCount(), 1);
  EXPECT_EQ(GameManager::Stage(), 5);
}

// The boss theme comes in with the banner and the run's theme after the end screen.
TEST_F(BossFightTest, TheBossThemeRunsFromTheBannerToTheEndScreen) {
  game::CUtils::SetRateGame();  // the end screen closes itself
  StartGame({false, 4});
  using Type = game::Music::Type;
  ASSERT_TRUE(game::Music::instance);
  EXPECT_EQ(game::Music::instance->currentType, Type::GameMusic);
  gm().NextLevel();
  EXPECT_EQ(game::Music::instance->currentType, Type::BossMusic) << "with the banner";
  // Outlasts the banner, so the boss log is there and the next NextLevel finishes the boss instead
  // of announcing it.
  Seconds(2.5);
  ASSERT_TRUE(gm().currentCircle);
  gm().NextLevel();
  ASSERT_TRUE(Shown(gm().bossFightEnd));
  EXPECT_EQ(game::Music::instance->currentType, Type::BossMusic) << "through the end screen";
  while (Shown(gm().bossFightEnd)) Frames(1);
  EXPECT_EQ(game::Music::instance->currentType, Type::GameMusic) << "once the end screen closes";
}

TEST_F(BossFightTest, FirstBossGivesTenXpAndTheScreenClosesItselfWithoutARatePrompt) {
  game::CUtils::SetRateGame();  // rated already: the prompt is not due
  WinBoss();
  EXPECT_EQ(GameManager::XP(), 10);
  EXPECT_TRUE(Shown(gm().bossFightEnd));
  EXPECT_FALSE(Shown(gm().ContinueButton));
  EXPECT_FALSE(Shown(gm().boosterPanel));
  // The bar opens at the XP from before the win and fills afterwards: 10 of 100 XP gives 0.1.
  EXPECT_FLOAT_EQ(Fill1(), 0.0f);
  Seconds(1.05);
  EXPECT_FLOAT_EQ(Fill1(), 0.1f);
  // The count starts at 1 in a fresh profile, so the first boss beaten makes it 2.
  EXPECT_EQ(GameManager::TotalBosses(), 2);
  // 1.05 + 1.35 = 2.4 s, just before the screen closes; the next step takes it to 2.55 s, just
  // after.
  Seconds(1.35);
  EXPECT_TRUE(Shown(gm().bossFightEnd));
  Seconds(0.15);
  EXPECT_FALSE(Shown(gm().bossFightEnd)) << "closed 2.5 s after it opened";
  EXPECT_EQ(LogCount(), 1);
  EXPECT_EQ(GameManager::Stage(), 6);
  EXPECT_TRUE(Shown(gm().SkipLevelButton)) << "the skip button is back after the boss";
}

TEST_F(BossFightTest, TheRatePromptOpensOnlyWhenDueAndThenTheScreenWaitsForContinue) {
  struct Case {
    const char* name;
    bool rated;
    int queryInHours;  // when the next rate query is due, from now
    bool prompt;
    bool promptInScene = true;
  };
  for (const Case c : {Case{"default rate time", false, 0, true}, Case{"already rated", true, 0, false},
                       Case{"query in the future", false, 5, false}, Case{"no rate prompt", false, 0, false, false}}) {
    // Each case needs a fresh profile: a stored "already rated" would keep the prompt away in the
    // cases after it, and the XP of earlier wins would add up.
    engine::PlayerPrefs::DeleteAll();
    if (c.rated) game::CUtils::SetRateGame();
    if (c.queryInHours) GameManager::NextRateUsQuery(engine::WallClock::Now() + std::chrono::hours(c.queryInHours));
    WinBoss();
    // Taken out after the end screen has opened but before the prompt is due, so the screen has to
    // find it missing at that moment and still close by itself.
    if (!c.promptInScene) engine::DestroyImmediate(&game::RateGame::instance->gameObject());
    Seconds(1.1);
    EXPECT_EQ(RatePromptShown(), c.prompt) << c.name;
    EXPECT_EQ(Shown(gm().ContinueButton), c.prompt) << c.name;
    // 4.1 s in all, well past the 2.5 s after which a screen with nothing to wait for closes.
    Seconds(3);
    EXPECT_EQ(Shown(gm().bossFightEnd), c.prompt) << c.name << ": the screen waits only for the prompt";
    if (c.prompt) {
      // The next log isn't made while the screen waits; it comes with the frame after the press.
      EXPECT_EQ(LogCount(), 0) << c.name;
      Click("BossFightEndContinue");
      Frames(1);
      EXPECT_FALSE(Shown(gm().bossFightEnd));
      EXPECT_EQ(LogCount(), 1) << c.name;
    }
  }
}

// A stored wait that does not decode is dropped when the play scene's rate prompt starts, so it
// reads as its default and the prompt is offered again instead of never.
TEST_F(BossFightTest, AnUndecodableRateDateIsDroppedSoThePromptComesAgainAndTheFightStillCounts) {
  engine::PlayerPrefs::SetString("RateUsQueryTime", "not a date");
  WinBoss();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("RateUsQueryTime"));
  Seconds(1.1);
  EXPECT_TRUE(RatePromptShown());
  EXPECT_EQ(GameManager::TotalBosses(), 2);
  EXPECT_TRUE(Shown(gm().ContinueButton)) << "the end screen waits for the player";
}

TEST_F(BossFightTest, CompletingALevelShowsTheBoosterFillsEmptiesAndWaits) {
  // 90 + 10 = 100 XP completes level 1, which unlocks booster 1.
  GameManager::XP(90);
  WinBoss();
  EXPECT_EQ(GameManager::XP(), 100);
  EXPECT_EQ(GameManager::Booster1SecondChance(), 7);
  EXPECT_TRUE(Shown(gm().boosterPanel));
  EXPECT_EQ(gm().MessageText->text(), "7% FOR EXTRA LIFE");
  EXPECT_EQ(gm().BonusImage->sprite(), "Sprites/UI/booster1");
  EXPECT_TRUE(Shown(gm().ContinueButton));
  // The bar still stands at the old 90 XP, although the profile holds 100 already.
  EXPECT_FLOAT_EQ(Fill1(), 0.9f);
  Seconds(2.2);
  EXPECT_FLOAT_EQ(Fill1(), 1.0f);
  EXPECT_FLOAT_EQ(Fill2(), 1.0f);
  Seconds(0.4);
  EXPECT_FLOAT_EQ(Fill1(), 0.0f) << "2 s after the fill the bar starts the new level";
  EXPECT_EQ(Bar().levelText->text(), "LEVEL 2");
  // 7.6 s have passed by now, about three times the delay after which the screen would close by
  // itself.
  Seconds(5);
  EXPECT_TRUE(Shown(gm().bossFightEnd)) << "waits for the continue button";
  Click("BossFightEndContinue");
  EXPECT_FALSE(Shown(gm().boosterPanel));
  EXPECT_FALSE(Shown(gm().bossFightEnd));
  gm().BossFightEndContinue();  // a second press does nothing
  Frames(1);
  EXPECT_EQ(LogCount(), 1);
}

TEST_F(BossFightTest, PastTheSixthLevelALevelUpShowsContinueButNoBooster) {
  // 690 + 10 = 700 XP reaches level 8. The six boosters were all unlocked by level 7, so there is
  // none to show, but a completed level still makes the screen wait.
  GameManager::XP(690);
  WinBoss();
  EXPECT_EQ(GameManager::XP(), 700);
  EXPECT_FALSE(Shown(gm().boosterPanel));
  EXPECT_TRUE(Shown(gm().ContinueButton));
  Seconds(5);
  EXPECT_TRUE(Shown(gm().bossFightEnd));
}

TEST_F(BossFightTest, ARunEndedDuringTheBossEarnsNothing) {
  StartGame({false, 5});
  gm().GameOver();
  // Longer than the end screen takes to pay out and close, so a late reward would show up in the
  // checks below.
  Seconds(5);
  EXPECT_EQ(GameManager::XP(), 0);
  EXPECT_EQ(GameManager::TotalBosses(), 1);
  EXPECT_FALSE(Shown(gm().bossFightEnd));
}

TEST_F(BossFightTest, ClipsArePickedUniformlyOverTheWholeList) {
  // An empty list gives -1, which callers must check before using the result as an index.
  EXPECT_EQ(GamePlayManager::PickClip(0), -1);
  for (int count : {1, 2, 3}) {
    std::set<int> seen;
    // With three clips, the chance that 300 even draws miss one is about 3 * (2/3)^300,
    // practically zero. A set smaller than count therefore means that some index can't be drawn.
    for (int i = 0; i < 300; ++i) {
      const int pick = GamePlayManager::PickClip(count);
      ASSERT_GE(pick, 0);
      ASSERT_LT(pick, count);
      seen.insert(pick);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), count) << "every clip of " << count << " is played";
  }
}

}  // namespace
