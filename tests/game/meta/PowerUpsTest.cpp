/*
 * Checks how XP turns into levels, booster values and the picture shown in the power-ups window.
 * The tests store XP first and then start the play scene, because the scene's start is what grants
 * the boosters that the level has earned. Window and bar are then read through the PowerUps
 * instance of the loaded scene. Booster values stay in the profile between scene starts, which is
 * why the tables of cases go up in XP.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/meta/PowerUps.h"
#include "game/meta/ProgressBar.h"
#include "game/run/GamePlayManager.h"
#include "tests/support/GameFixture.h"

using game::GameManager;
using game::PowerUps;

namespace {

class PowerUpsTest : public testing_support::GameSceneTest {
 protected:
  // Looked up on each call, because every StartGame loads the scene again; don't keep the
  // reference across one.
  PowerUps& pu() { return *PowerUps::instance; }
  game::ProgressBar& Bar() { return *pu().xpPregressBar->GetComponent<game::ProgressBar>(); }
  // Slots are numbered from 1 as in the game, so slot k sits at index k - 1. A k outside 1 to 6
  // would read past the array.
  std::string SlotText(int k) {
    const std::array<engine::Object*, 6> slots{pu().booster1.get(), pu().booster2.get(), pu().booster3.get(),
                                               pu().booster4.get(), pu().booster5.get(), pu().booster6.get()};
    return slots[static_cast<size_t>(k - 1)]->GetComponentInChildren<engine::Text>(true)->text();
  }
  // A slot counts as locked while its mask is active. The numbering is the same as in SlotText.
  bool Locked(int k) {
    const std::array<engine::Object*, 6> masks{pu().booster1mask.get(), pu().booster2mask.get(),
                                               pu().booster3mask.get(), pu().booster4mask.get(),
                                               pu().booster5mask.get(), pu().booster6mask.get()};
    return masks[static_cast<size_t>(k - 1)]->activeSelf();
  }
};

TEST_F(PowerUpsTest, TheWindowFollowsTheXpLevel) {
  // A level takes 100 XP, and reaching level n + 1 unlocks booster n. For example, 650 XP is level
  // 650 / 100 + 1 = 7 with 50 / 100 = 0.5 of the bar filled and six boosters open; 730 XP is level
  // 8 at 0.3, still with six.
  struct Case {
    int xp;
    const char* caption;
    float fill;
    int unlocked;  // boosters 1..unlocked hold their values
  };
  const std::array<std::string, 6> texts{
      "7% FOR EXTRA LIFE",     "9% FOR EXTRA CONTINUE", "20% MORE ORANGES IN FREE GIFT",
      "+25 ORANGES FOR VIDEO", "6% FOR GOLDEN ORANGE",  "5% FOR DOUBLE XP"};
  // Boosters once unlocked stay in the profile, so the cases go up in XP; a damaged profile's
  // negative XP first: the bar stays in its trough, empty.
  for (const Case c : {Case{-30, "LEVEL 1", 0.0f, 0}, Case{-250, "LEVEL 1", 0.0f, 0}, Case{0, "LEVEL 1", 0.0f, 0},
                       Case{90, "LEVEL 1", 0.9f, 0}, Case{100, "LEVEL 2", 0.0f, 1}, Case{400, "LEVEL 5", 0.0f, 4},
                       Case{650, "LEVEL 7", 0.5f, 6}, Case{730, "LEVEL 8", 0.3f, 6}}) {
    GameManager::XP(c.xp);
    StartGame();
    Frames(1);  // a reloaded scene starts on the frame after its load
    pu().ShowPanel();
    EXPECT_TRUE(pu().uiPanel->activeSelf());
    EXPECT_EQ(Bar().levelText->text(), c.caption) << c.xp << " XP";
    // No frame has run since ShowPanel, so both bars must be set to the level's fraction on
    // opening, without an animation.
    EXPECT_FLOAT_EQ(Bar().bar1->localScale.x, c.fill) << c.xp << " XP";
    EXPECT_FLOAT_EQ(Bar().bar2->localScale.x, c.fill) << c.xp << " XP";
    for (int k = 1; k <= 6; ++k) {
      const bool open = k <= c.unlocked;
      EXPECT_EQ(SlotText(k), open ? texts[static_cast<size_t>(k - 1)] : "UNKNOWN BOOSTER") << c.xp << " XP, slot " << k;
      EXPECT_EQ(Locked(k), !open) << c.xp << " XP, slot " << k;
    }
    pu().ClosePanel();
    EXPECT_FALSE(pu().uiPanel->activeSelf());
    Frames(1);
  }
}

TEST_F(PowerUpsTest, TheLevelMessageAndIconBelongToTheCurrentLevel) {
  // The message names the booster that the current level unlocked: 400 XP is level 5, so booster
  // 4. Level 1 has unlocked none and shows booster 1 at 0%, and level 8, past the six, shows
  // booster 1 again.
  struct Case {
    int xp;
    std::string message;
    int image;
  };
  // Booster values are never cleared, so the cases climb.
  for (const Case& c :
       {Case{0, "0% FOR EXTRA LIFE", 1}, Case{100, "7% FOR EXTRA LIFE", 1}, Case{400, "+25 ORANGES FOR VIDEO", 4},
        Case{650, "5% FOR DOUBLE XP", 6}, Case{700, "7% FOR EXTRA LIFE", 1}}) {
    GameManager::XP(c.xp);
    StartGame();
    Frames(1);
    EXPECT_EQ(pu().GetLevelMessage(), c.message) << c.xp << " XP";
    ASSERT_NE(pu().GetLevelImage(), nullptr);
    EXPECT_EQ(pu().GetLevelImage()->sprite(), "Sprites/UI/booster" + std::to_string(c.image)) << c.xp << " XP";
    Frames(1);
  }
}

TEST_F(PowerUpsTest, LostBoostersComeBackOnTheNextSceneStart) {
  // 320 XP is level 4, which has earned boosters 1 to 3. Booster 2 is set to 0 as if lost, and the
  // scene start has to restore it while booster 4 stays at 0.
  GameManager::XP(320);
  GameManager::Booster2ExtraContinue(0);
  StartGame();
  EXPECT_EQ(GameManager::Booster1SecondChance(), 7);
  EXPECT_EQ(GameManager::Booster2ExtraContinue(), 9);
  EXPECT_EQ(GameManager::Booster3MoreFreeGift(), 20);
  EXPECT_EQ(GameManager::Booster4MoreOrangesForVideo(), 0);
}

TEST_F(PowerUpsTest, AFullBarThenAResetShowsTheNextLevelEmpty) {
  GameManager::XP(90);
  StartGame();
  // This reference can be kept, because the test doesn't load the scene again.
  game::ProgressBar& bar = Bar();
  // XP moves on to level 2 before the bar is told to fill, so the bar has to reach the end of the
  // old level first and only then show the new one.
  GameManager::XP(100);
  bar.AnimateBar(1.0f);
  // Early enough to catch the bars in motion; both are at rest after the two seconds that follow.
  Seconds(0.25);
  EXPECT_GT(bar.bar1->localScale.x, bar.bar2->localScale.x) << "the leading bar moves first";
  Seconds(2);
  EXPECT_FLOAT_EQ(bar.bar1->localScale.x, 1.0f);
  EXPECT_FLOAT_EQ(bar.bar2->localScale.x, 1.0f);
  bar.AnimateBar(-0.3f);
  Seconds(2);
  EXPECT_FLOAT_EQ(bar.bar1->localScale.x, 0.0f) << "a fill below 0 draws as 0";
  EXPECT_FLOAT_EQ(bar.bar2->localScale.x, 0.0f);
  bar.SetOldValue(0.0f);
  EXPECT_FLOAT_EQ(bar.bar1->localScale.x, 0.0f);
  EXPECT_FLOAT_EQ(bar.bar2->localScale.x, 0.0f);
  EXPECT_EQ(bar.levelText->text(), "LEVEL 2");
}

TEST_F(PowerUpsTest, TheWindowOpensFromTheGameOverViewAndCloses) {
  StartGame();
  // The button that opens the window belongs to the game over view. Find returns active objects
  // and its result is dereferenced unchecked, so the run has to end first.
  game::GamePlayManager::instance->GameOver();
  world().Find("OpenPowerUpsWindow")->GetComponent<engine::Button>()->OnClick();
  EXPECT_TRUE(pu().uiPanel->activeInHierarchy());
  world().Find("ClosePanel")->GetComponent<engine::Button>()->OnClick();
  EXPECT_FALSE(pu().uiPanel->activeInHierarchy());
}

#ifndef NDEBUG
// A booster number outside 1-6 is a caller bug: a debug build stops on it.
TEST(PowerUpsDeathTest, ABoosterNumberOutsideTheSixStopsADebugBuild) {
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  // 0 and kBoosters + 1 are the nearest numbers outside the range, one at each end. The text must
  // match the message printed by the dying process, so another crash doesn't pass.
  for (int number : {0, PowerUps::kBoosters + 1})
    EXPECT_DEATH(PowerUps::BoosterValue(number), "no booster of that number") << "booster " << number;
}
#endif

}  // namespace
