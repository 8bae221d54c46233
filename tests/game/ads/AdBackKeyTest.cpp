/*
 * Plays the game scene with a full-screen ad up and checks who receives the back key: the ad or
 * the game's quit handler. A table of cases drives two presses half a second apart and then
 * follows the ad to its end, counting gateway events and video callbacks. A second test shows each
 * ad twice, closing it once by its control and once by the back key, and compares everything
 * recorded. Both rely on the fixture having every format loaded before the first show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSystem.h"
#include "game/support/GeneralFunction.h"
#include "game/support/Toast.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

using game::AdController;
using game::GeneralFunction;
using game::Toast;

enum class Ad { None, Interstitial, RewardedVideo };

// The real play scene on the stand-in network, every format loaded; it records the gateway's
// event handlers and a video's callbacks.
class AdBackKeyFixture : public testing_support::AdsTest {
 protected:
  // The network has to be in place before the game starts, as the scene's controller loads from
  // it. The probe is attached next, and 1.1 seconds cover the one-second load.
  void SetUp() override {
    AdsTest::SetUp();
    Network();
    StartGame();
    ASSERT_TRUE(AdController::instance);
    ASSERT_TRUE(GeneralFunction::intance);
    ASSERT_TRUE(Toast::instance);
    AdController::handlerProbe = [this](std::string_view name) { heard.emplace_back(name); };
    Seconds(1.1);
    ASSERT_TRUE(AdController::instance->IsInterstitialLoaded());
    ASSERT_TRUE(AdController::instance->RewardBasedVideoIsLoaded());
  }
  // A failed assertion here leaves only this helper, and the calling test goes on.
  void Show(Ad ad) {
    AdController& ads = *AdController::instance;
    if (ad == Ad::Interstitial) {
      ASSERT_TRUE(ads.ShowInterstitial());
    } else if (ad == Ad::RewardedVideo) {
      ASSERT_TRUE(ads.RewardBasedVideoIsLoaded());
      ads.ShowRewardBasedVideo([this] { ++rewards; }, [this] { ++closes; });
    }
  }
  // Presses and releases the back key on the next frame.
  void PressBack() {
    // Both edges are queued for one frame, so the press is complete when this returns and no held
    // key leaks into the next step.
    eng->input().InjectKey(engine::KeyCode::Escape, true);
    eng->input().InjectKey(engine::KeyCode::Escape, false);
    Frames(1);
  }
  // A toast may still be waiting its turn, so the queue counts as well as the one on screen.
  static bool Toasted() { return Toast::instance->isShowing || !Toast::instance->queue.empty(); }
  static const char* ScreenOf(Ad ad) { return ad == Ad::Interstitial ? "HouseInterstitial" : "HouseRewardedVideo"; }
  int Heard(std::string_view handler) const {
    return static_cast<int>(std::count(heard.begin(), heard.end(), handler));
  }

  std::vector<std::string> heard;
  int rewards = 0, closes = 0;
};

// Two presses half a second apart, the first `firstPressAt` seconds after the show.
struct BackCase {
  const char* name;
  Ad ad;
  double firstPressAt;
  bool firstCloses;        // the first press closes the ad
  bool secondReachesGame;  // the quit handler hears the second press
  bool secondQuits;
};

// Lets the test framework print a case by name instead of dumping its bytes.
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class AdBackKeyTest : public AdBackKeyFixture, public ::testing::WithParamInterface<BackCase> {};

TEST_P(AdBackKeyTest, AFullScreenAdTakesTheBackKey) {
  const BackCase c = GetParam();
  Show(c.ad);
  Seconds(c.firstPressAt);
  PressBack();
  if (c.ad == Ad::None) {
    EXPECT_TRUE(Toasted()) << "with no ad the game asks before quitting";
  } else {
    // Find gives null once the ad's screen is gone, so both sides are true when the press closed
    // it and both false when it was ignored.
    EXPECT_EQ(world().Find(ScreenOf(c.ad)) == nullptr, c.firstCloses) << "whether the first press closed the ad";
    EXPECT_FALSE(Toasted()) << "the ad's press reaches nothing behind it";
    // EscTime is still minus infinity as long as the quit handler has not heard a press, which
    // makes it a finer check than the toast.
    EXPECT_EQ(GeneralFunction::intance->EscTime, -std::numeric_limits<float>::infinity());
  }
  EXPECT_FALSE(eng->quitRequested());

  Seconds(0.5);
  // Taken before the second press: the handler either moves this time or asks to quit, and either
  // one proves that the press got through.
  const float escTime = GeneralFunction::intance->EscTime;
  PressBack();
  const bool heardByGame = eng->quitRequested() || GeneralFunction::intance->EscTime != escTime;
  EXPECT_EQ(heardByGame, c.secondReachesGame) << "second press";
  EXPECT_EQ(eng->quitRequested(), c.secondQuits) << "second press";
  if (c.secondReachesGame && !c.secondQuits) {
    EXPECT_TRUE(Toasted()) << "second press";
  }
  // Without an ad the second press has already requested the quit, so the closing checks below do
  // not apply.
  if (c.ad == Ad::None) return;

  Seconds(static_cast<double>(sdk::HouseAdsNetwork::kInterstitialSeconds) + 0.5);  // long over, by hand or by itself
  EXPECT_EQ(world().Find(ScreenOf(c.ad)), nullptr);
  if (c.ad == Ad::Interstitial) {
    EXPECT_EQ(Heard("HandleInterstitialOpened"), 1);
    EXPECT_EQ(Heard("OnInterstitialClosed"), 1) << "closed once";
  } else {
    // Counting exactly one close catches a press that closes the video and a countdown that later
    // closes it again.
    EXPECT_EQ(Heard("HandleRewardBasedVideoClosed"), 1) << "closed once";
    EXPECT_EQ(Heard("HandleRewardBasedVideoRewarded"), 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(rewards, 0) << "a video closed before its end pays nothing";
  }
  EXPECT_FALSE(eng->quitRequested());
}

// An interstitial pressed at 0.5 seconds, and again about 1.0, has no close control yet, so it
// swallows both presses. At 2.5 the first press closes it and the second reaches the game, which
// only asks, since it never heard the first. A video can be closed at any point tried here.
INSTANTIATE_TEST_SUITE_P(
    Presses, AdBackKeyTest,
    ::testing::Values(BackCase{"NoAdAsksThenQuits", Ad::None, 0.5, false, true, true},
                      BackCase{"InterstitialWithItsCloseControl", Ad::Interstitial, 2.5, true, true, false},
                      BackCase{"InterstitialBeforeItsCloseControl", Ad::Interstitial, 0.5, false, false, false},
                      BackCase{"VideoEarlyInItsCountdown", Ad::RewardedVideo, 0.5, true, true, false},
                      BackCase{"VideoLateInItsCountdown", Ad::RewardedVideo, 4.0, true, true, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Closing by the back key and by the close control, each at the same moment of the same ad:
// the gateway hears the same events, analytics the same entries, the video's callbacks the same calls.
TEST_F(AdBackKeyFixture, BackClosesAnAdExactlyAsItsCloseControlDoes) {
  struct Outcome {
    std::vector<std::string> heard, design, events;
    int rewards, closes;
  };
  for (const Ad ad : {Ad::Interstitial, Ad::RewardedVideo}) {
    const char* close = ad == Ad::Interstitial ? "CloseInterstitial" : "CloseRewardedVideo";
    std::vector<Outcome> outcomes;
    // The close control goes first, so outcomes[0] is the reference and outcomes[1] the back key.
    for (const bool byBack : {false, true}) {
      // All four runs share one engine and one set of recorders, so what loading and earlier runs
      // left behind must be cleared before the show.
      heard.clear();
      analytics.design.clear();
      analytics.events.clear();
      rewards = closes = 0;
      Show(ad);
      // Late enough for the interstitial's close control to be there, and early enough that the
      // video has not finished and paid its reward.
      Seconds(2.5);
      if (byBack) {
        PressBack();
      } else {
        ASSERT_TRUE(Click(close));
        // PressBack runs a frame itself, so the click gets one too and both paths take the same
        // time.
        Frames(1);
      }
      Seconds(1.5);  // the closed event handled and the next ad loaded
      outcomes.push_back({heard, analytics.design, analytics.events, rewards, closes});
    }
    EXPECT_EQ(outcomes[0].heard, outcomes[1].heard) << ScreenOf(ad);
    EXPECT_EQ(outcomes[0].design, outcomes[1].design) << ScreenOf(ad);
    EXPECT_EQ(outcomes[0].events, outcomes[1].events) << ScreenOf(ad);
    EXPECT_EQ(outcomes[0].rewards, outcomes[1].rewards) << ScreenOf(ad);
    EXPECT_EQ(outcomes[0].closes, outcomes[1].closes) << ScreenOf(ad);
    // Two empty lists would also be equal. This makes sure that the comparison had events to
    // compare.
    EXPECT_FALSE(outcomes[0].heard.empty()) << ScreenOf(ad);
    EXPECT_FALSE(Toasted());
  }
}

}  // namespace
