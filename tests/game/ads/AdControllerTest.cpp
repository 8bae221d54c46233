/*
 * Drives the ad controller against a simulated network and checks its loading, retries, callbacks,
 * counting and reporting. A test sets up the network, creates the controller, then advances time:
 * a load takes about a second, so 1.1 seconds is the usual wait before a show. The network works
 * on its own thread, while handlers and callbacks must run on the main one. Settings that affect
 * the first requests, such as the fill rate or the handler probe, are made before the controller
 * exists.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "game/core/GameManager.h"
#include "game/core/GameStringConstants.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

using game::AdController;
using game::GameManager;
using game::GameStringConstants;
using Strings = std::vector<std::string>;

class AdControllerTest : public testing_support::AdsTest {};

TEST_F(AdControllerTest, ShowingAVideoWithNoneLoadedCallsNothingAndCountsNothing) {
  Network();
  AdController* ads = Controller();
  int rewards = 0, closes = 0;
  // Asked for right after creation, while the video is still loading. The 8 seconds that follow
  // outlast the load and prove that the show was dropped, not kept for later.
  ads->ShowRewardBasedVideo([&] { ++rewards; }, [&] { ++closes; });
  Seconds(8);
  EXPECT_EQ(rewards + closes, 0);
  EXPECT_EQ(GameManager::TotalAdsShowed(), 0);
  EXPECT_TRUE(analytics.design.empty());
  EXPECT_EQ(world().Find("HouseRewardedVideo"), nullptr);
}

TEST_F(AdControllerTest, ANewShowWithNoCloseCallbackNeverCallsTheEarlierOne) {
  Network();
  AdController* ads = Controller();
  Seconds(1.1);
  int firstRewards = 0, firstCloses = 0, secondRewards = 0;
  ads->ShowRewardBasedVideo([&] { ++firstRewards; }, [&] { ++firstCloses; });
  // Just past the video's full length: it closes by itself, so both the reward and the close
  // callback have run.
  Seconds(static_cast<double>(sdk::HouseAdsNetwork::kVideoSeconds) + 0.1);
  EXPECT_EQ(firstRewards, 1);
  EXPECT_EQ(firstCloses, 1);
  ASSERT_FALSE(ads->RewardBasedVideoIsLoaded());
  Seconds(1.1);  // the next video was asked for at the close
  ASSERT_TRUE(ads->RewardBasedVideoIsLoaded());
  // The null callback has to replace the earlier close callback, not leave it in place. Otherwise
  // closing this video would raise `firstCloses` to 2.
  ads->ShowRewardBasedVideo([&] { ++secondRewards; }, nullptr);
  Seconds(1);
  ASSERT_TRUE(Click("CloseRewardedVideo"));
  Seconds(0.2);
  EXPECT_EQ(firstCloses, 1);
  EXPECT_EQ(secondRewards, 0) << "a video closed early pays nothing";
  // Both shows count, including the one closed early: the total follows shows, not rewards.
  EXPECT_EQ(GameManager::TotalAdsShowed(), 2);
}

TEST_F(AdControllerTest, InterstitialRetriesThreeTimesThenAsksOncePerShow) {
  sdk::HouseAdsSpec spec;
  // No request is filled, so each one ends in a failure and the retry limit is reached.
  spec.fill = 0;
  Network(spec);
  AdController* ads = Controller();
  Seconds(60);
  EXPECT_EQ(ads->interstitialRequests(), 4) << "the first request and three retries";
  EXPECT_EQ(ads->requestInter(), 3);
  for (int show = 1; show <= 3; ++show) {
    // A refused show still sends one request, so the totals go 5, 6, 7. The retry counter stays
    // used up, and a failure starts no new series.
    EXPECT_FALSE(ads->ShowInterstitial());
    EXPECT_EQ(ads->interstitialRequests(), 4 + show);
    Seconds(10);  // its failure schedules nothing
    EXPECT_EQ(ads->interstitialRequests(), 4 + show);
  }
}

TEST_F(AdControllerTest, AShownAndClosedInterstitialStartsTheRetriesAfresh) {
  sdk::HouseAdsSpec spec;
  // Enough failures to use up the first request and its three retries, leaving the controller with
  // no retry pending.
  spec.failFirst = 4;
  Network(spec);
  AdController* ads = Controller();
  Seconds(20);
  ASSERT_EQ(ads->requestInter(), 3);
  ASSERT_FALSE(ads->ShowInterstitial());  // the fifth request fills
  Seconds(1.1);
  ASSERT_TRUE(ads->IsInterstitialLoaded());
  EXPECT_TRUE(ads->ShowInterstitial());
  EXPECT_TRUE(ads->interstitialShowing());
  Seconds(2.1);
  ASSERT_TRUE(Click("CloseInterstitial"));
  Frames(3);
  EXPECT_EQ(ads->requestInter(), 0);
  // Four failed requests, one sent by the refused show and one sent at the close make six.
  EXPECT_EQ(ads->interstitialRequests(), 6);
  Seconds(1.1);
  EXPECT_TRUE(ads->IsInterstitialLoaded());
  EXPECT_EQ(GameManager::TotalAdsShowed(), 0) << "interstitials are not counted";
}

TEST_F(AdControllerTest, TheRewardedVideoIsAskedForEveryThreeSecondsWhileLoadsFail) {
  sdk::HouseAdsSpec spec;
  spec.fill = 0;
  Network(spec);
  AdController* ads = Controller();
  // Requests at 0, 4, 8, ...: one second to fail, three to the next request.
  for (int failures = 1; failures <= 8; ++failures) {
    // Failures come at 1, 5, 9 seconds and the checks at 3, 7, 11, two seconds clear of the next
    // failure, so small timing drift cannot change the count.
    Seconds(failures == 1 ? 3 : 4);  // half-way between two failures
    EXPECT_EQ(ads->rewardedRetries(), failures);
    EXPECT_FALSE(ads->RewardBasedVideoIsLoaded());
  }
}

TEST_F(AdControllerTest, EveryHandlerRunsOnTheMainThread) {
  Network();
  const std::thread::id main = std::this_thread::get_id();
  std::map<std::string, int> handled;
  std::vector<std::thread::id> threads;
  // Set before the controller is created so that the earliest load events are recorded too.
  AdController::handlerProbe = [&](std::string_view name) {
    ++handled[std::string(name)];
    threads.push_back(std::this_thread::get_id());
  };
  AdController* ads = Controller();
  Seconds(1.1);
  std::thread::id rewardThread, closeThread;
  ads->ShowRewardBasedVideo([&] { rewardThread = std::this_thread::get_id(); },
                            [&] { closeThread = std::this_thread::get_id(); });
  Seconds(static_cast<double>(sdk::HouseAdsNetwork::kVideoSeconds) + 0.1);
  ASSERT_TRUE(ads->ShowInterstitial());
  Seconds(static_cast<double>(sdk::HouseAdsNetwork::kInterstitialSeconds) + 0.1);

  // Without a separate network thread the checks below would pass even if no event were handed
  // over to the main one.
  EXPECT_NE(network->threadId(), main);
  EXPECT_EQ(rewardThread, main);
  EXPECT_EQ(closeThread, main);
  for (const std::thread::id& id : threads) EXPECT_EQ(id, main);
  // Naming the handlers guards against an empty `threads` list. A handler that never ran reads as
  // 0 from the map and fails.
  for (const char* name :
       {"HandleAdLoaded", "HandleInterstitialLoaded", "HandleInterstitialOpened", "OnInterstitialClosed",
        "HandleRewardBasedVideoLoaded", "HandleRewardBasedVideoOpened", "HandleRewardBasedVideoStarted",
        "HandleRewardBasedVideoRewarded", "HandleRewardBasedVideoClosed"})
    EXPECT_GE(handled[name], 1) << name;
  EXPECT_TRUE(AdController::isInitialized);
}

TEST_F(AdControllerTest, ASecondControllerLeavesTheFirstInCharge) {
  Network();
  int videoLoads = 0;
  AdController::handlerProbe = [&](std::string_view name) { videoLoads += name == "HandleRewardBasedVideoLoaded"; };
  AdController* first = Controller();
  // Half a second in, the first controller's video is still loading, so the second one appears
  // while an event is on its way.
  Seconds(0.5);
  engine::Ref<engine::Object> second = engine::CreateObject("AdController");
  second->AddComponent<AdController>();
  Seconds(2);
  EXPECT_EQ(AdController::instance.get(), first);
  // The Ref turns false once its object is destroyed, which is how the test sees the removal.
  EXPECT_FALSE(second) << "the later copy removes itself";
  EXPECT_EQ(network->initializeCalls(), 1);
  // A second subscription to the network's events would make the one load count twice.
  EXPECT_EQ(videoLoads, 1);
  EXPECT_TRUE(first->RewardBasedVideoIsLoaded());
}

TEST_F(AdControllerTest, ShowsAreReportedToTheSecondServiceOnlyWhileItIsReady) {
  for (const bool ready : {false, true}) {
    SCOPED_TRACE(ready ? "second service ready" : "second service not ready");
    // Each pass starts with empty recorders. The service flag is set before the controller is
    // created, so the whole pass runs under one value.
    analytics = {};
    GameStringConstants::hasAnalyticsService = ready;
    Network();
    AdController* ads = Controller();
    Seconds(1.1);
    ads->ShowRewardBasedVideo(nullptr, nullptr);
    Seconds(static_cast<double>(sdk::HouseAdsNetwork::kVideoSeconds) + 1.2);
    ASSERT_TRUE(ads->ShowInterstitial());
    EXPECT_EQ(analytics.design,
              (Strings{"ad:show/rewarded_video/admob/default", "ad:reward_received/rewarded_video/admob/default",
                       "ad:show/interstitial/admob/default"}));
    // Each show sends two events to the second service, its own and the common "show_ad". The
    // reward sends none there, though it does appear in the design entries.
    const Strings named = ready ? Strings{"show_rewarded", "show_ad", "show_interstitial", "show_ad"} : Strings{};
    EXPECT_EQ(analytics.events, named);
    // Removes the controller while the interstitial is still up, so the next pass can create its
    // own. The wait then lets that ad run out.
    engine::DestroyImmediate(&ads->gameObject());
    Seconds(static_cast<double>(sdk::HouseAdsNetwork::kInterstitialSeconds) + 0.1);
  }
}

TEST_F(AdControllerTest, AFaultOfTheSecondServiceStillCountsTheVideo) {
  GameStringConstants::hasAnalyticsService = true;
  // Every event sent to the second service now fails, yet the failure must not cut short the
  // counting or the player's reward.
  analytics.failEvents = true;
  Network();
  AdController* ads = Controller();
  Seconds(1.1);
  int rewards = 0;
  ads->ShowRewardBasedVideo([&] { ++rewards; }, nullptr);
  Seconds(static_cast<double>(sdk::HouseAdsNetwork::kVideoSeconds) + 0.1);
  EXPECT_EQ(GameManager::TotalAdsShowed(), 1);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdControllerTest, TheBannerShowsOnceLoadedAndHidesOnRequest) {
  Network();
  AdController* ads = Controller();
  EXPECT_FALSE(ads->bannerShown());
  Seconds(1.1);
  EXPECT_TRUE(ads->bannerShown());
  ads->HideBanner();
  EXPECT_FALSE(ads->bannerShown());
  // No time passes after hiding, so the banner comes back from the one already loaded, without a
  // new request having to finish.
  ads->ShowBanner();
  EXPECT_TRUE(ads->bannerShown());
}

}  // namespace
