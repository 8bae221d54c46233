/*
 * Exercises a house ad network from its option text through load, show, close and shutdown.
 * Requests are answered on the network's own thread after a latency in game time, so tests step
 * frames to reach an answer and then read what a listener recorded. Shown ads are objects in the
 * engine's world, which the tests look up by name to see what is on screen. The last test drives
 * the service thread alone, passing it the time by hand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "sdk/ads/HouseAds.h"
#include "sdk/core/ServiceThread.h"
#include "tests/support/EngineFixture.h"

namespace {

using sdk::AdListener;
using sdk::HouseAdsNetwork;
using sdk::HouseAdsSpec;

// An item left out keeps its default: "fill=0" alone leaves latency at 1, the reward before the
// close and no forced failures. Refused are a fill outside 0 to 1, a value that is not a number, a
// fractional count, an unknown key or reward word, a trailing comma and a key without a value.
TEST(HouseAdsSpecTest, ReadsEveryItemAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    bool ok;
    double fill = 0, latency = 0;
    bool before = false;
    int failFirst = 0;
  };
  const Case cases[] = {
      {"", true, 1, 1, true, 0},
      {"fill=0.5,latency=1.0,reward=before,fail-first=3", true, 0.5, 1, true, 3},
      {"reward=after", true, 1, 1, false, 0},
      {"fill=0", true, 0, 1, true, 0},
      {"latency=0", true, 1, 0, true, 0},
      {"fill=1.5", false},
      {"fill=-0.1", false},
      {"latency=abc", false},
      {"fail-first=2.5", false},
      {"reward=sometimes", false},
      {"volume=3", false},
      {"fill=0.5,", false},
      {"fill", false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto spec = HouseAdsSpec::Parse(c.text, error);
    // This has to be an ASSERT: the checks below dereference the spec, which is empty when parsing
    // was refused.
    ASSERT_EQ(spec.has_value(), c.ok) << c.text << ": " << error;
    if (!c.ok) {
      EXPECT_NE(error.find("--ads"), std::string::npos) << error;
      continue;
    }
    EXPECT_DOUBLE_EQ(spec->fill, c.fill) << c.text;
    EXPECT_DOUBLE_EQ(spec->latencySeconds, c.latency) << c.text;
    EXPECT_EQ(spec->rewardBeforeClose, c.before) << c.text;
    EXPECT_EQ(spec->failFirst, c.failFirst) << c.text;
  }
}

// What a listener heard, in order, with the thread it heard it on.
struct Heard {
  // Guards both lists, since callbacks add entries from the network's thread while the test reads
  // on its own.
  std::mutex mutex;
  std::vector<std::string> events;
  // Filled together with events, so entry i of one belongs to entry i of the other.
  std::vector<std::thread::id> threads;
  void Add(std::string event) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex);
    // Returns a copy made under the lock, so the caller can compare it while more events arrive.
    return events;
  }
};

// The callbacks keep a reference to heard, which must therefore outlive any event the ad can still
// raise.
AdListener Recording(Heard& heard) {
  AdListener l;
  l.loaded = [&heard] { heard.Add("loaded"); };
  l.failedToLoad = [&heard](const std::string&) { heard.Add("failed"); };
  l.opening = [&heard] { heard.Add("opening"); };
  l.started = [&heard] { heard.Add("started"); };
  l.rewarded = [&heard](const sdk::Reward&) { heard.Add("rewarded"); };
  l.closed = [&heard] { heard.Add("closed"); };
  return l;
}

class HouseAdsTest : public testing_support::EngineTest {
 protected:
  engine::Object* Find(const char* name) { return world().Find(name); }
};

// The default latency is 1 s: nothing has arrived at 0.9 s and the answer is there at 1.1 s.
TEST_F(HouseAdsTest, RequestsFillAfterTheLatencyOnTheNetworksThread) {
  HouseAdsNetwork network;
  Heard heard;
  auto ad = network.CreateInterstitial("unit", Recording(heard));
  ad->LoadAd({});
  Seconds(0.9);
  EXPECT_TRUE(heard.Events().empty());
  EXPECT_FALSE(ad->IsLoaded());
  Seconds(0.2);
  ASSERT_EQ(heard.Events(), std::vector<std::string>{"loaded"});
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(heard.threads[0], network.threadId());
  EXPECT_NE(heard.threads[0], std::this_thread::get_id());
}

// Two failures are set, so the third interstitial request loads. The video's first request still
// fails; a count shared between formats would already be used up and let it load.
TEST_F(HouseAdsTest, FailFirstCountsEachFormatApart) {
  HouseAdsSpec spec;
  spec.failFirst = 2;
  HouseAdsNetwork network(spec);
  Heard inter, video;
  auto ad = network.CreateInterstitial("unit", Recording(inter));
  network.RewardBasedVideo()->SetListener(Recording(video));
  for (int i = 0; i < 3; ++i) {
    ad->LoadAd({});
    Seconds(1.1);
  }
  network.RewardBasedVideo()->LoadAd({}, "unit");
  Seconds(1.1);
  EXPECT_EQ(inter.Events(), (std::vector<std::string>{"failed", "failed", "loaded"}));
  EXPECT_EQ(video.Events(), std::vector<std::string>{"failed"});
}

TEST_F(HouseAdsTest, NoFillMeansEveryRequestFails) {
  HouseAdsSpec spec;
  // No forced failures are set, so the failure can only come from the fill rate.
  spec.fill = 0;
  HouseAdsNetwork network(spec);
  Heard heard;
  auto banner = network.CreateBanner("unit", sdk::AdSize::Banner, sdk::AdPosition::Bottom, Recording(heard));
  banner->LoadAd({});
  Seconds(1.1);
  EXPECT_EQ(heard.Events(), std::vector<std::string>{"failed"});
  EXPECT_FALSE(banner->IsVisible());
}

// The reward setting decides only the order of "rewarded" and "closed" for a video watched to its
// end. Closing early gives no reward, even with the reward set to come first.
TEST_F(HouseAdsTest, VideoEventsFollowHowItEnded) {
  struct Case {
    const char* name;
    bool rewardBefore;
    bool closeEarly;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"watched, reward first", true, false, {"opening", "started", "rewarded", "closed"}},
      {"watched, close first", false, false, {"opening", "started", "closed", "rewarded"}},
      {"closed early", true, true, {"opening", "started", "closed"}},
  };
  for (const Case& c : cases) {
    HouseAdsSpec spec;
    spec.rewardBeforeClose = c.rewardBefore;
    HouseAdsNetwork network(spec);
    Heard heard;
    auto video = network.RewardBasedVideo();
    video->SetListener(Recording(heard));
    video->LoadAd({}, "unit");
    Seconds(1.1);
    video->Show();
    Frames(2);
    EXPECT_TRUE(video->IsShowing()) << c.name;
    ASSERT_NE(Find("HouseRewardedVideo"), nullptr) << c.name;
    if (c.closeEarly) {
      Seconds(2);
      engine::Object* close = Find("CloseRewardedVideo");
      ASSERT_NE(close, nullptr);
      close->GetComponent<engine::Button>()->OnClick();
    } else {
      // Two frames have already run since Show(), so waiting the full length goes just past the
      // end of the video.
      Seconds(static_cast<double>(HouseAdsNetwork::kVideoSeconds));
    }
    Frames(2);
    std::vector<std::string> expected{"loaded"};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(heard.Events(), expected) << c.name;
    EXPECT_FALSE(video->IsShowing()) << c.name;
    // Showing uses up the loaded ad, so another showing needs a new LoadAd.
    EXPECT_FALSE(video->IsLoaded()) << c.name;
    EXPECT_EQ(Find("HouseRewardedVideo"), nullptr) << c.name;
  }
}

// The close control is absent 1.9 s after Show() and present at 2.1 s. Nobody presses it: the last
// wait ends 0.1 s after kInterstitialSeconds, by when the ad has closed itself.
TEST_F(HouseAdsTest, InterstitialCloseControlComesAfterTwoSecondsAndTheAdEndsByItself) {
  HouseAdsNetwork network;
  Heard heard;
  auto ad = network.CreateInterstitial("unit", Recording(heard));
  ad->LoadAd({});
  Seconds(1.1);
  ad->Show();
  Seconds(1.9);
  EXPECT_NE(Find("HouseInterstitial"), nullptr);
  EXPECT_EQ(Find("CloseInterstitial"), nullptr) << "the close control waits two seconds";
  Seconds(0.2);
  EXPECT_NE(Find("CloseInterstitial"), nullptr);
  Seconds(static_cast<double>(HouseAdsNetwork::kInterstitialSeconds - 2));
  EXPECT_EQ(Find("HouseInterstitial"), nullptr);
  EXPECT_EQ(heard.Events(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

// Destroyed at 0.5 s with its answer due at 1 s; waiting until 1.5 s shows that the pending answer
// is dropped.
TEST_F(HouseAdsTest, ADestroyedAdRaisesNothingMore) {
  HouseAdsNetwork network;
  Heard heard;
  auto ad = network.CreateInterstitial("unit", Recording(heard));
  ad->LoadAd({});
  Seconds(0.5);
  ad->Destroy();
  Seconds(1);
  EXPECT_TRUE(heard.Events().empty());
  EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(HouseAdsTest, ShowWithNothingLoadedShowsNothing) {
  HouseAdsNetwork network;
  Heard heard;
  auto video = network.RewardBasedVideo();
  video->SetListener(Recording(heard));
  video->Show();
  Frames(3);
  EXPECT_EQ(Find("HouseRewardedVideo"), nullptr);
  EXPECT_TRUE(heard.Events().empty());
}

TEST_F(HouseAdsTest, BannerShowsOnceLoadedUnlessHidden) {
  HouseAdsNetwork network;
  // The listener has no callbacks set, and loading has to work without them.
  auto banner = network.CreateBanner("unit", sdk::AdSize::Banner, sdk::AdPosition::Bottom, {});
  banner->LoadAd({});
  Frames(2);
  EXPECT_EQ(Find("BannerStrip"), nullptr);
  Seconds(1.1);
  EXPECT_TRUE(banner->IsVisible());
  EXPECT_NE(Find("BannerStrip"), nullptr);
  banner->Hide();
  Frames(2);
  EXPECT_EQ(Find("BannerStrip"), nullptr);
  // Show() brings the strip back without another LoadAd, so hiding keeps the loaded ad.
  banner->Show();
  Frames(2);
  EXPECT_NE(Find("BannerStrip"), nullptr);
  banner->Destroy();
  Frames(2);
  // The search covers inactive objects too, so a banner that was merely switched off would still
  // be found.
  EXPECT_EQ(world().FindIncludingInactive("HouseAdBanner"), nullptr);
}

// A network stopped with answers still to come, and with events raised but not yet handled on
// the main thread: nothing runs afterwards and nothing hangs.
TEST_F(HouseAdsTest, StoppingWithWorkInFlightDropsIt) {
  // Atomic because a callback may count on the network's thread while the test reads here.
  std::atomic<int> calls = 0;
  {
    HouseAdsNetwork network;
    AdListener l;
    l.loaded = [&calls] { engine::MainThread::Post([&calls] { ++calls; }); };
    auto early = network.CreateInterstitial("unit", l);
    auto late = network.CreateInterstitial("unit", l);
    early->LoadAd({});
    // Sets the two requests half a second apart: the early answer is due at 1 s, the late one at
    // 1.5 s. When the loop below stops at the first, the second is still waiting in the network.
    Seconds(0.5);
    late->LoadAd({});
    network.Initialize([&calls] { ++calls; });
    // Up to the frame whose end holds the first answer, raised and not yet handled.
    for (int i = 0; i < 120 && engine::MainThread::PendingCount() == 0; ++i) Frames(1);
    ASSERT_EQ(engine::MainThread::PendingCount(), 1u);
  }
  // The network is gone, but the step its callback posted sits in the main thread's queue, so it
  // is discarded before frames run again. The 2 s that follow also pass the time when the late
  // answer was due.
  engine::MainThread::Discard();
  Seconds(2);
  EXPECT_EQ(calls.load(), 0);
}

// Work is queued out of order, at 0.2 and 0.1 s, and has to run by due time, giving 1 then 2. An
// item due exactly at the time passed in counts as due.
TEST(ServiceThreadTest, RunsDueWorkInOrderOnItsOwnThread) {
  sdk::ServiceThread thread("test");
  const double t0 = engine::Time::timeAsDouble();  // no engine here: the clock stands still
  std::vector<int> order;
  std::vector<std::thread::id> ids;
  thread.After(0.2, [&] { order.push_back(2), ids.push_back(std::this_thread::get_id()); });
  thread.After(0.1, [&] { order.push_back(1), ids.push_back(std::this_thread::get_id()); });
  const int cancelled = thread.After(0.15, [&] { order.push_back(99); });
  thread.Cancel(cancelled);
  thread.RunDue(t0 + 0.05);
  EXPECT_TRUE(order.empty());
  thread.RunDue(t0 + 0.2);
  // The lists have no lock, so reading them here relies on RunDue returning only after the due
  // work has finished on the other thread.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], thread.id());
  EXPECT_NE(ids[0], std::this_thread::get_id());
  EXPECT_EQ(thread.PendingCount(), 0u);
}

}  // namespace
