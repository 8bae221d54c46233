// Player journeys through the real binary, each from the home screen as a player starts: the
// dumped state, the preference database read with SQL and the screenshots of every screen on the
// way. The runs are deterministic (seed and clock fixed), so the times of the script's presses
// are the moments the buttons are really there; a press no finger could make fails the run.
// A journey's state halfway is read from the same script cut short at that frame.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/Journey.h"

namespace {

using app_test::Journey;

// First launch: the gift, a run that fails, the continue bought with a video, a second fail (no
// second continue), the game-over view and home again.
TEST(JourneysTest, FirstLaunchGiftFailContinueGameOverHome) {
  Journey j;
  j.At(2.0, "click OnGiftClick").At(4.0, "click OnPlayClick");
  j.Taps(8.0, 10, 0.12);  // too fast: a knife hits a knife
  j.At(10.0, "click OnShowAds");
  j.Taps(16.5, 6, 0.06);                                // the continued log's last knives
  j.Taps(20.0, 15, 0.06).At(23.0, "click BackToHome");  // the next log, failed

  ASSERT_EQ(j.Play(600, {{100, "first-home"}}, "offer"), 0) << j.err();
  j.ExpectScreen("first-home");
  EXPECT_EQ(j.dump["panels"]["adsShowView"], true) << j.dump["panels"];
  EXPECT_EQ(j.dump["Apple"], 53) << "the gift paid";
  EXPECT_EQ(j.Pref("Player's Apple", "offer"), "53");

  ASSERT_EQ(j.Play(1360, {{590, "continue-offer"}, {700, "continue-video"}}, "over"), 0) << j.err();
  j.ExpectScreen("continue-offer");
  j.ExpectScreen("continue-video");
  EXPECT_EQ(j.dump["panels"]["gameOverView"], true) << j.dump["panels"];
  EXPECT_EQ(j.dump["panels"]["adsShowView"], false) << "one continue a run";
  EXPECT_EQ(j.dump["panels"]["gameOverSocreLbl"], "8") << "the continued run kept its score";
  EXPECT_EQ(j.dump["panels"]["gameOverStageLbl"], "Stage 2");

  ASSERT_EQ(j.Play(1620, {{1359, "game-over"}, {1619, "home-again"}}), 0) << j.err();
  j.ExpectScreen("game-over");
  j.ExpectScreen("home-again");
  EXPECT_EQ(j.dump["scene"], "HomeScene");
  EXPECT_EQ(j.dump["homeScreen"]["giftButton"]["interactable"], false) << "the gift waits its hours";
  EXPECT_EQ(j.dump["homeScreen"]["scoreText"], "STAGE  1 \u272a  BEST SCORE 8");
  EXPECT_EQ(j.Pref("Player's Apple"), "53");
  EXPECT_EQ(j.Pref("Player's HighScore"), "8");
  EXPECT_EQ(j.Pref("TotalAdsShowed"), "1") << "the continue's video";
}

// A boss fight: the banner, the defeated boss's end screen with the level-up and its new
// booster, and the run going on. The throws are the autoplay bot's (a script cannot aim).
TEST(JourneysTest, BossFightBannerEndScreenLevelUp) {
  Journey j;
  j.Setting("autoplay").Setting("pref XP=90");

  ASSERT_EQ(j.Play(1050, {{1049, "boss-banner"}}, "banner"), 0) << j.err();
  j.ExpectScreen("boss-banner");
  EXPECT_EQ(j.dump["panels"]["bossFightStart"], true) << j.dump["panels"];
  EXPECT_EQ(j.dump["Stage"], 5);

  ASSERT_EQ(j.Play(1750, {{1749, "boss-end"}}), 0) << j.err();
  j.ExpectScreen("boss-end");
  EXPECT_EQ(j.dump["panels"]["bossFightEnd"], true) << j.dump["panels"];
  EXPECT_EQ(j.dump["panels"]["boosterPanel"], true) << "the level-up shows its booster";
  EXPECT_EQ(j.dump["panels"]["ContinueButton"], true);
  EXPECT_EQ(j.dump["panels"]["MessageText"], "7% FOR EXTRA LIFE");
  EXPECT_EQ(j.dump["XP"], 100);
  EXPECT_EQ(j.Pref("XP"), "100") << "the boss's XP is kept";
}

// Three keys collected on the way open the reward boxes at the next stage; all three opened pay
// their oranges, the keys are spent and the run goes on to the next stage.
TEST(JourneysTest, ThreeKeysRewardBoxesNextStage) {
  Journey j;
  j.Setting("autoplay");

  // Frames of play: the interstitial on the way holds the game for its notice and its 5 s.
  ASSERT_EQ(j.Play(5150, {{5149, "reward-boxes"}}, "boxes"), 0) << j.err();
  j.ExpectScreen("reward-boxes");
  EXPECT_EQ(j.dump["panels"]["rewardPanel"], true) << j.dump["panels"];
  EXPECT_EQ(j.dump["Keys"], 3);
  const int before = j.dump["Apple"].get<int>();

  ASSERT_EQ(j.Play(5380, {{5250, "reward-boxes-open"}, {5379, "after-boxes"}}), 0) << j.err();
  j.ExpectScreen("reward-boxes-open");
  j.ExpectScreen("after-boxes");
  EXPECT_NE(j.dump["panels"]["rewardPanel"], true) << j.dump["panels"];
  EXPECT_EQ(j.dump["Keys"], 0);
  const int after = j.dump["Apple"].get<int>();
  EXPECT_GT(after, before) << "the boxes paid";
  EXPECT_EQ(j.Pref("Player's Apple"), std::to_string(after)) << "what the screen shows is kept";
  EXPECT_GT(j.dump["Stage"].get<int>(), 0);
  EXPECT_NE(j.dump["currentCircle"], nullptr) << "the next stage's log is up";
}

// The shop: a knife bought by its tile and the unlock button, then a random unlock; both paid,
// owned and kept.
TEST(JourneysTest, ShopPurchaseAndRandomUnlock) {
  Journey j;
  j.Setting("pref Player's Apple=1000");
  j.At(2.5, "click OpenShopUI").At(3.5, "click ShopItem3").At(4.5, "click UnlockKnife");
  j.At(5.5, "click UnlockRandomKnife");

  ASSERT_EQ(j.Play(900, {{200, "shop"}, {300, "shop-bought"}, {899, "shop-random"}}), 0) << j.err();
  j.ExpectScreen("shop");
  j.ExpectScreen("shop-bought");
  j.ExpectScreen("shop-random");
  const auto& shop = j.dump["knifeShop"];
  EXPECT_EQ(shop["ownedKnives"], nlohmann::json::parse("[0, 3, 13]")) << shop;
  EXPECT_EQ(shop["unlockKnifeCounterLbl"], "3/16");
  EXPECT_EQ(shop["unlockingRandom"], false);
  EXPECT_EQ(j.dump["Apple"], 500) << "two knives at 250";
  const auto prefs = j.Prefs();
  EXPECT_EQ(prefs.count("KnifeUnlock_3"), 1u);
  EXPECT_EQ(prefs.count("KnifeUnlock_13"), 1u);
  EXPECT_EQ(j.Pref("Player's Apple"), "500");
  EXPECT_EQ(j.Pref("SelectedKnifeIndex"), "13") << "the new knife is the one thrown";
}

// Sound and vibration turned off in the settings stay off in the next launch.
TEST(JourneysTest, SettingsTogglesPersistAcrossARestart) {
  Journey j;
  j.At(2.5, "click OpenSettingUI").At(3.5, "click soundToggle").At(4.0, "click vibrationToggle");
  j.At(5.0, "click CloseSettingUI");
  ASSERT_EQ(j.Play(400, {{280, "settings-off"}}), 0) << j.err();
  j.ExpectScreen("settings-off");
  EXPECT_EQ(j.Pref("GameSound"), "0");
  EXPECT_EQ(j.Pref("GameVibration"), "0");

  j.script.clear();
  j.At(2.5, "click OpenSettingUI");
  ASSERT_EQ(j.Play(300, {{299, "settings-restarted"}}), 0) << j.err();
  j.ExpectScreen("settings-restarted");
  EXPECT_EQ(j.dump["Sound"], false);
  EXPECT_EQ(j.dump["Vibration"], false);
  EXPECT_EQ(j.dump["panels"]["UIParent"], true);
}

// The back key on the home screen warns first, and the second press quits.
TEST(JourneysTest, BackKeyTwiceQuits) {
  Journey j;
  j.At(3.0, "key back").At(3.5, "key back");
  ASSERT_EQ(j.Play(600, {{190, "back-once"}}), 0) << j.err();
  j.ExpectScreen("back-once");
  EXPECT_LT(j.dump["frameCount"].get<int>(), 600) << "the game quit";
  EXPECT_NE((j.err() + j.out()).find("Toast: Press again to exit game"), std::string::npos) << j.err() << j.out();
}

}  // namespace
