// The real binary, headless: the home screen, its gift and the knife shop, driven by a script
// that presses buttons by name, and a long autoplay run through the reward boxes.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/SplinterRun.h"

namespace {

using nlohmann::json;

class MetaAppTest : public ::testing::Test {
 protected:
  app_test::SplinterRun run;
};

// Home, the gift, the shop, a bought knife and a run with it. (The game-over view's way home is
// checked in RunScreensAppTest and, with the record line, in HomeTest.)
TEST_F(MetaAppTest, GiftShopAndARunWithTheBoughtKnife) {
  const auto script = run.Write("buy.txt",
                                "at 0.5 click OnGiftClick\n"
                                "at 4.0 click OpenShopUI\n"
                                "at 4.5 click ShopItem5\n"
                                "at 5.0 click UnlockKnife\n"
                                "at 5.5 click CloseShopUI\n"
                                "at 6.0 click OnPlayClick\n");
  const auto dump = run.dir / "state.json";
  ASSERT_EQ(run.Run("--seed 3 --now 1800000000 --pref \"Player's Apple=300\" --frames 480 --script " + script.string() +
                    " --dump-state " + dump.string()),
            0)
      << run.err();
  const json state = run.ReadJson(dump);
  ASSERT_TRUE(state.is_object()) << run.err();
  EXPECT_EQ(state["scene"], "GameScene");
  const int apples = state["Apple"];
  EXPECT_GE(apples, 300 + 50 - 250);
  EXPECT_LE(apples, 300 + 99 - 250) << "the gift less the knife (no throws yet)";
  EXPECT_EQ(state["SelectedKnifeIndex"], 5);
  EXPECT_EQ(state["knifeShop"]["ownedKnives"], json::array({0, 5}));
  EXPECT_EQ(state["knifeShop"]["selectedKnifePrefab"], 5) << "the skin the play scene throws";
  EXPECT_EQ(state["knifeShop"]["unlockKnifeCounterLbl"], "2/16");
  EXPECT_EQ(state["panels"]["shopUIParent"], false);
}

TEST_F(MetaAppTest, HomeScreenShowsTheGiftCountdownAfterCollecting) {
  const auto script = run.Write("gift.txt", "at 0.5 click OnGiftClick\n");
  const auto dump = run.dir / "state.json";
  ASSERT_EQ(
      run.Run("--seed 3 --now 1800000000 --frames 95 --script " + script.string() + " --dump-state " + dump.string()),
      0)
      << run.err();
  const json state = run.ReadJson(dump);
  EXPECT_EQ(state["homeScreen"]["giftLable"], "02:59:59") << "just under three hours, a second after collecting";
  EXPECT_EQ(state["homeScreen"]["giftButton"]["interactable"], false);
  EXPECT_EQ(state["homeScreen"]["scoreText"], "STAGE  1 \u272a  BEST SCORE 0");
}

TEST_F(MetaAppTest, LongAutoplayRunsGoThroughTheRewardBoxes) {
  const auto dump = run.dir / "state.json";
  ASSERT_EQ(run.Run("--scene GameScene --seed 7 --autoplay --frames 36000 --dump-state " + dump.string()), 0)
      << run.err();
  const std::string log = run.err() + run.out();
  int opened = 0;
  for (size_t at = log.find("Reward boxes open"); at != std::string::npos; at = log.find("Reward boxes open", at + 1))
    ++opened;
  EXPECT_GE(opened, 2) << "the seeded run collects three keys more than once";
  const json state = run.ReadJson(dump);
  EXPECT_GT(state["TotalLevels"].get<int>(), 60) << "the runs went on past every panel";
  EXPECT_EQ(state["rewardBoxes"]["applesInFlight"], 0);
}

}  // namespace
