/*
 * Checks when ads may appear: the minute between them, the notice before an interstitial, and the
 * rewarded video button and group that refuse or count down. Two stored stamps drive this:
 * "show_ads", which holds interstitials off, and CUtils::kAdShownAction, which the button and the
 * group's countdown go by. PacingTest works on the shared objects of a scene, while
 * StageAdvanceAdTest plays a real run to see how ads fit around its screens. Frames load and play
 * the ads, while WallClock::Advance or a stamp set back makes the minute pass.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AnalyticsReadiness.h"
#include "game/ads/CUtils.h"
#include "game/ads/GameConfig.h"
#include "game/ads/RewardedVideoButton.h"
#include "game/ads/RewardedVideoGroup.h"
#include "game/core/GameManager.h"
#include "game/run/GamePlayManager.h"
#include "game/scenes/PanelKit.h"
#include "game/scenes/SharedObjects.h"
#include "game/support/TimerText.h"
#include "game/support/Toast.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

using game::AdController;
using game::CUtils;
using game::GameManager;

// The shared objects of a scene (gateway, settings, toast) on the stand-in network.
class PacingTest : public testing_support::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // The network is set up first, so the ad gateway among the shared objects starts against it.
    Network();
    game::BuildSharedObjects("HomeScene");
    Frames(1);
  }
  // Valid after SetUp has built the shared objects; there is no null check.
  AdController& ads() { return *AdController::instance; }
  // Everything the toast has been asked to show, the one on screen first.
  std::vector<std::string> Toasts() {
    std::vector<std::string> out;
    if (!game::Toast::instance) return out;
    game::Toast& toast = *game::Toast::instance;
    // The toast on screen has already left the queue, so it is read from its text component and
    // put in front of the waiting ones.
    if (toast.isShowing && toast.messageTransform)
      out.push_back(toast.messageTransform->gameObject().GetComponent<engine::Text>()->text());
    for (const auto& queued : toast.queue) out.push_back(queued.msg);
    return out;
  }
  game::RewardedVideoButton* Button() {
    // A canvas of its own for each call, so a caller can remove the button by destroying its root.
    engine::Object* canvas = engine::CreateObject("Canvas");
    auto* button = game::BuildRewardedVideoButton(canvas, 0.5f, 1, 0, -86);
    Frames(1);
    return button;
  }
  // The extra 0.2 s leaves a few frames for closing the video and paying the reward.
  void WatchToTheEnd() { Seconds(static_cast<double>(sdk::HouseAdsNetwork::kVideoSeconds) + 0.2); }
};

TEST_F(PacingTest, AFreshInstallShowsTheFirstInterstitialAndRefusesTheNextForAMinute) {
  // Loading takes about a second; the tests here wait 1.1 s before they count on an ad.
  Seconds(1.1);
  ASSERT_TRUE(ads().IsInterstitialLoaded());
  CUtils::ShowInterstitialAd();
  // The notice lasts 1.5 s: no ad at 1.4 s, one at 1.6 s.
  Seconds(1.4);
  EXPECT_FALSE(ads().interstitialShowing()) << "the notice comes first";
  Seconds(0.2);
  EXPECT_TRUE(ads().interstitialShowing());
  const double stamp = CUtils::GetActionTime("show_ads");
  EXPECT_NEAR(stamp, CUtils::GetCurrentTime(), 0.1);
  Seconds(static_cast<double>(sdk::HouseAdsNetwork::kInterstitialSeconds) + 1.2);  // closed, and the next one loaded
  ASSERT_TRUE(ads().IsInterstitialLoaded());

  // 58 s leaves the gap short of a minute and the 2 s further down complete it. The refused call
  // between them must not move the stamp, or the last one would be refused as well.
  engine::WallClock::Advance(std::chrono::seconds(58));
  CUtils::ShowInterstitialAd();
  Seconds(2);
  EXPECT_FALSE(ads().interstitialShowing()) << "less than a minute since the last one";
  engine::WallClock::Advance(std::chrono::seconds(2));
  CUtils::ShowInterstitialAd();
  Seconds(2);
  EXPECT_TRUE(ads().interstitialShowing());
}

TEST_F(PacingTest, NothingLoadedMeansNoNoticeAndNoStamp) {
  CUtils::ShowInterstitialAd();
  // Long enough for an ad to load in the meantime: a request made with nothing loaded is dropped,
  // not kept for later.
  Seconds(2);
  EXPECT_FALSE(ads().interstitialShowing());
  EXPECT_EQ(CUtils::GetActionTime("show_ads"), 0);
}

TEST_F(PacingTest, AVideoForAContinueLeavesTheStampAlone) {
  Seconds(1.1);
  // Called on the controller directly, as opposed to the button, which does stamp "show_ads" after
  // its video.
  ads().ShowRewardBasedVideo([] {}, [] {});
  WatchToTheEnd();
  EXPECT_EQ(CUtils::GetActionTime("show_ads"), 0);
}

TEST_F(PacingTest, TheButtonPaysWithTheBoosterAndStampsTheVideo) {
  // The booster's 5 come on top of the configured 20, which gives the 25 apples paid and named in
  // the toast.
  GameManager::Booster4MoreOrangesForVideo(5);
  game::GameConfig::instance->rewardedVideoAmount(20);
  game::RewardedVideoButton* button = Button();
  Seconds(1.1);
  ASSERT_TRUE(button->IsAvailableToShow());
  button->OnClick();
  WatchToTheEnd();
  EXPECT_EQ(GameManager::Apple(), 25);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"You've received 25 apples"});
  EXPECT_NEAR(CUtils::GetActionTime("show_ads"), CUtils::GetCurrentTime(), 0.5);
  EXPECT_EQ(GameManager::TotalAdsShowed(), 1);

  // The stamp holds off interstitials too.
  Seconds(1.1);
  // Makes sure an ad is there, so that the refusal below can only come from the stamp.
  ASSERT_TRUE(ads().IsInterstitialLoaded());
  CUtils::ShowInterstitialAd();
  Seconds(2);
  EXPECT_FALSE(ads().interstitialShowing());
}

// The readiness check of a home visit stamps "show_ads" to hold interstitials off; the button
// waits only for ads actually shown, so a video asked for at once is shown.
TEST_F(PacingTest, TheButtonWaitsForTheLastAdShownNotTheReadinessCheck) {
  // Called directly, so that only the "show_ads" stamp is set and no ad has been shown.
  game::AnalyticsReadiness::OnReadinessChecked(true, "ok");
  game::RewardedVideoButton* button = Button();
  Seconds(1.1);
  ASSERT_TRUE(ads().IsInterstitialLoaded());
  EXPECT_TRUE(button->IsAvailableToShow());
  CUtils::ShowInterstitialAd();
  Seconds(2);
  EXPECT_FALSE(ads().interstitialShowing()) << "interstitials still wait a minute from the readiness check";
  button->OnClick();
  EXPECT_EQ(Toasts(), std::vector<std::string>{}) << "the button refused";
  EXPECT_TRUE(ads().rewardedShowing());
  WatchToTheEnd();

  // Once an interstitial has been shown, the button waits for it.
  engine::WallClock::Advance(std::chrono::seconds(61));
  Seconds(1.1);
  CUtils::ShowInterstitialAd();
  Seconds(2);
  ASSERT_TRUE(ads().interstitialShowing());
  engine::WallClock::Advance(std::chrono::seconds(10));
  EXPECT_FALSE(button->IsAvailableToShow()) << "ten seconds after an interstitial";
}

TEST_F(PacingTest, TheButtonSaysWhyItWillNotShow) {
  struct Case {
    const char* name;
    bool loaded;
    // How long ago the last ad was shown; negative puts the stamp in the future, and nullopt
    // leaves no stamp.
    std::optional<double> stampAgoSeconds;
    std::string toast;
  };
  // The case with nothing loaded has to come first: the loop keeps one engine running, and by the
  // second case the ads have had time to load.
  const Case cases[] = {
      {"nothing loaded", false, std::nullopt, "Ad is not available now, please wait.."},
      {"half a second to go", true, 59.5, "Please wait 0 seconds for the next ad"},
      {"twenty seconds in", true, 20, "Please wait 40 seconds for the next ad"},
      {"clock set back after the stamp: it counts as now", true, -30, "Please wait 60 seconds for the next ad"},
      {"clock set back a year", true, -31536000.0, "Please wait 60 seconds for the next ad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::RewardedVideoButton* button = Button();
    if (c.loaded) Seconds(1.1);
    // The wait named is 60 minus the stamp's age: 20 s ago leaves 40, and 59.5 s ago leaves 0.5,
    // shown as 0. A stamp 30 s ahead is taken as now, so the full 60 remain instead of 90.
    if (c.stampAgoSeconds) CUtils::SetActionTime(CUtils::kAdShownAction, CUtils::GetCurrentTime() - *c.stampAgoSeconds);
    button->OnClick();
    EXPECT_EQ(Toasts(), std::vector<std::string>{c.toast});
    EXPECT_FALSE(ads().rewardedShowing());
    EXPECT_EQ(GameManager::Apple(), 0);
    if (c.stampAgoSeconds) {
      EXPECT_LE(CUtils::GetActionTime(CUtils::kAdShownAction), CUtils::GetCurrentTime())
          << "a stamp ahead is rewritten";
    }
    Seconds(3);  // the toast goes
    // Stamps are stored under the action's name plus "_time". With no Restart, the stamp and the
    // canvas must be removed here, or the next case would start with them.
    engine::PlayerPrefs::DeleteKey(std::string(CUtils::kAdShownAction) + "_time");
    engine::DestroyImmediate(button->gameObject().root());
  }
}

TEST_F(PacingTest, TheGroupHidesItsButtonAndCountsDownAfterAReward) {
  engine::Object* root = engine::CreateObject("Offer");
  engine::Object* buttons = engine::CreateObject("Buttons", root);
  engine::Object* text = engine::CreateObject("Countdown", root);
  text->AddComponent<engine::Text>();
  auto* timer = text->AddComponent<game::TimerText>();
  timer->showMinute = timer->showSecond = true;
  text->SetActive(false);
  auto* group = root->AddComponent<game::RewardedVideoGroup>();
  // Wired up before the first frame runs, so the group has its objects when it first updates.
  group->buttonGroup = buttons;
  group->textGroup = text;
  group->timerText = timer;
  Frames(1);
  EXPECT_FALSE(buttons->activeSelf()) << "no video loaded yet";
  EXPECT_FALSE(text->activeSelf()) << "no stamp: no start-up countdown";
  // Past the loading time; the group brings its button back by itself once a video is there.
  Seconds(1.5);
  EXPECT_TRUE(buttons->activeSelf());
  group->OnClick();
  WatchToTheEnd();
  EXPECT_FALSE(buttons->activeSelf());
  EXPECT_TRUE(text->activeSelf());
  EXPECT_EQ(timer->timeValue, 60);
  EXPECT_TRUE(timer->isRunning);
  EXPECT_EQ(GameManager::Apple(), 0) << "the group pays nothing";
  EXPECT_EQ(CUtils::GetActionTime("show_ads"), 0);
  // Twenty seconds in the background: the countdown catches up with the wall clock.
  CUtils::SetActionTime(CUtils::kAdShownAction, CUtils::GetCurrentTime() - 20);
  eng->SetApplicationPaused(true);
  eng->SetApplicationPaused(false);
  EXPECT_EQ(timer->timeValue, 40);
  EXPECT_TRUE(timer->isRunning);
}

}  // namespace

namespace {

class StageAdvanceAdTest : public testing_support::AdsTest {
 protected:
  // A run started with `options` on a network that fills, played until an interstitial is loaded.
  void StartWithAnInterstitialLoaded(game::GameSceneOptions options = {}) {
    Network();
    StartGame(options);
    Seconds(1.1);
    // A failed ASSERT only leaves this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    ASSERT_TRUE(AdController::instance->IsInterstitialLoaded());
  }
};

TEST_F(StageAdvanceAdTest, TheFirstStageAdvanceOfAFreshInstallShowsAnInterstitialAfterTheNotice) {
  ASSERT_NO_FATAL_FAILURE(StartWithAnInterstitialLoaded());
  game::GamePlayManager& gm = *game::GamePlayManager::instance;
  gm.SkipLevelButtonClick();
  Frames(1);
  ASSERT_TRUE(gm.prepareForAd);
  EXPECT_TRUE(gm.prepareForAd->activeSelf());
  // The ad is due 1.5 s after the skip and the notice goes at 2 s, so for half a second both are
  // up. The checks fall at about 1.4, 1.6 and 2.1 s.
  Seconds(1.4);
  EXPECT_FALSE(AdController::instance->interstitialShowing());
  Seconds(0.2);
  EXPECT_TRUE(AdController::instance->interstitialShowing());
  EXPECT_TRUE(gm.prepareForAd->activeSelf()) << "the notice stays up for two seconds";
  Seconds(0.5);
  EXPECT_FALSE(gm.prepareForAd->activeSelf());
  Seconds(static_cast<double>(sdk::HouseAdsNetwork::kInterstitialSeconds) + 1);
  ASSERT_TRUE(AdController::instance->IsInterstitialLoaded());

  gm.SkipLevelButtonClick();
  Frames(1);
  EXPECT_FALSE(gm.prepareForAd->activeSelf()) << "within a minute of the last one";
  Seconds(2);
  EXPECT_FALSE(AdController::instance->interstitialShowing());
  // Both skips advanced the stage, though the second brought no ad.
  EXPECT_EQ(GameManager::Stage(), 3);
}

// An interstitial due at a stage advance that opens the boss banner or the boss end screen waits
// until that screen has closed, then comes with its notice, and stamps as usual.
TEST_F(StageAdvanceAdTest, AnInterstitialDueAtABossScreenWaitsUntilItCloses) {
  struct Case {
    const char* name;
    int stage;
    // A pointer to member, so one loop body can watch either screen; it is resolved on each case's
    // own manager.
    engine::Ref<engine::Object> game::GamePlayManager::*screen;
  };
  for (const Case& c : {Case{"boss banner", 4, &game::GamePlayManager::bossFightStart},
                        Case{"boss end screen", 5, &game::GamePlayManager::bossFightEnd}}) {
    SCOPED_TRACE(c.name);
    // Clears the first case's stamp, which would otherwise keep the second case's interstitial
    // from being due.
    engine::PlayerPrefs::DeleteAll();
    CUtils::SetRateGame();  // no rate prompt holds the end screen
    ASSERT_NO_FATAL_FAILURE(StartWithAnInterstitialLoaded({false, c.stage}));
    game::GamePlayManager& gm = *game::GamePlayManager::instance;
    gm.NextLevel();
    ASSERT_TRUE((gm.*c.screen)->activeSelf());
    // Runs for as long as the screen stays up and checks each of its frames, so the test does not
    // depend on how long the screen lasts.
    while ((gm.*c.screen)->activeSelf()) {
      ASSERT_FALSE(gm.prepareForAd->activeSelf()) << "the notice over the screen";
      ASSERT_FALSE(AdController::instance->interstitialShowing()) << "the ad over the screen";
      Frames(1);
    }
    Frames(1);
    EXPECT_TRUE(gm.prepareForAd->activeSelf()) << "the notice once the screen has closed";
    // The 1.5 s of notice count from the closing of the screen, not from the stage advance.
    Seconds(1.6);
    EXPECT_TRUE(AdController::instance->interstitialShowing());
    EXPECT_NEAR(CUtils::GetActionTime("show_ads"), CUtils::GetCurrentTime(), 0.5);
    // Lets the ad close before the next case starts a new run.
    Seconds(static_cast<double>(sdk::HouseAdsNetwork::kInterstitialSeconds) + 1);
  }
}

// From its notice until the ad closes the run stands still: the next stage's log, due 0.3 s after
// the skip, comes only once the ad has gone, and game time has not moved meanwhile.
TEST_F(StageAdvanceAdTest, TheRunHoldsUnderTheNoticeAndTheInterstitial) {
  ASSERT_NO_FATAL_FAILURE(StartWithAnInterstitialLoaded());
  game::GamePlayManager& gm = *game::GamePlayManager::instance;
  gm.SkipLevelButtonClick();
  // Gives the hold time to begin before game time is sampled; the loop expects exactly this value
  // while the notice or the ad is up.
  Frames(2);
  const double time = engine::Time::timeAsDouble();
  bool adSeen = false;
  // Ends when the next log appears, or after 600 frames, 10 s, so a run that never resumes fails
  // the test instead of hanging it.
  for (int frame = 0; frame < 60 * 10 && !gm.currentCircle; ++frame) {
    adSeen |= AdController::instance->interstitialShowing();
    const bool up = gm.prepareForAd->activeSelf() || AdController::instance->interstitialShowing();
    if (up) {
      ASSERT_EQ(engine::Time::timeAsDouble(), time) << "game time moved under the ad, frame " << frame;
    }
    Frames(1);
  }
  // Without this, a run that went on with no ad at all would pass the checks in the loop.
  EXPECT_TRUE(adSeen);
  EXPECT_FALSE(AdController::instance->interstitialShowing()) << "the log came under the ad";
  EXPECT_TRUE(gm.currentCircle) << "the run goes on once the ad has closed";
  EXPECT_FALSE(eng->gameHeld());
}

// A run lost while the notice is up gets its continue offer; the interstitial due then is dropped
// rather than covering the offer's countdown, and leaves the stamp alone.
TEST_F(StageAdvanceAdTest, AnInterstitialDueWhileTheContinueOfferIsUpIsDropped) {
  ASSERT_NO_FATAL_FAILURE(StartWithAnInterstitialLoaded());
  game::GamePlayManager& gm = *game::GamePlayManager::instance;
  // The continue offer depends on an ad being available, so this is settled before the run is
  // lost.
  ASSERT_TRUE(gm.IsAdAvailable());
  gm.SkipLevelButtonClick();
  Seconds(0.5);
  gm.GameOver();
  ASSERT_TRUE(gm.adsShowView->activeSelf());
  // 0.5 + 1.2 s is past the 1.5 s at which the ad was due, so it has been dropped by now and not
  // merely delayed.
  Seconds(1.2);
  EXPECT_FALSE(AdController::instance->interstitialShowing());
  EXPECT_TRUE(gm.adsShowView->activeSelf());
  // Looks for the stored key itself, which shows that no stamp was written at all.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("show_ads_time"));
}

}  // namespace
