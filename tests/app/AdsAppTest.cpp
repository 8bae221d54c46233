#include <gtest/gtest.h>

#include "tests/app/SplinterRun.h"

namespace {

using app_test::SplinterRun;

TEST(AdsAppTest, BadServiceFlagsStopWithExitCodeTwo) {
  SplinterRun run;
  for (const char* args : {"--ads fill=2", "--ads latency=-1", "--ads reward=never", "--ads colour=red",
                           "--analytics maybe"}) {
    EXPECT_EQ(run.Run(std::string(args) + " --frames 1"), 2) << args;
    EXPECT_NE(run.err().find(std::string(args).substr(2, 4)), std::string::npos) << run.err();
  }
}

TEST(AdsAppTest, TheDumpShowsTheAdsAndAnalyticsOfTheRun) {
  SplinterRun run;
  ASSERT_EQ(run.Run("--frames 90 --dump-state " + (run.dir / "d.json").string()), 0) << run.err();
  const nlohmann::json d = run.ReadJson(run.dir / "d.json");
  EXPECT_EQ(d["ads"]["bannerShown"], true);
  EXPECT_EQ(d["ads"]["rewardedLoaded"], true);
  EXPECT_EQ(d["ads"]["interstitialLoaded"], true);
  EXPECT_EQ(d["ads"]["_requestInter"], 0);
  EXPECT_EQ(d["analytics"]["hasAnalyticsService"], true);
  EXPECT_EQ(d["isLivesEnabled"], true);
  EXPECT_EQ(d["adPeriod"], 60);
}

TEST(AdsAppTest, WithNoFillAndNoAnalyticsTheGameRunsOnQuietly) {
  SplinterRun run;
  ASSERT_EQ(run.Run("--ads fill=0 --analytics fail --frames 900 --dump-state " + (run.dir / "d.json").string()), 0)
      << run.err();
  const nlohmann::json d = run.ReadJson(run.dir / "d.json");
  EXPECT_EQ(d["ads"]["bannerShown"], false);
  EXPECT_EQ(d["ads"]["rewardedLoaded"], false);
  EXPECT_EQ(d["ads"]["_requestInter"], 3);
  EXPECT_GE(d["ads"]["rewardedRetries"], 3);
  EXPECT_EQ(d["analytics"]["events"], 0);
  EXPECT_EQ(d["isLivesEnabled"], false);
  EXPECT_FALSE(std::filesystem::exists(run.dir / "profile" / "analytics-events.jsonl"));
}

// The first answers are raised at one second and handled a frame later; the video ends five
// seconds after its show. Quitting on any of those frames exits cleanly.
TEST(AdsAppTest, QuittingWhileTheNetworkIsAnsweringExitsCleanly) {
  SplinterRun run;
  const auto script = run.Write("s.txt", "at 1.5 click WatchVideoForApples\n");
  for (const int frames : {60, 61, 62, 63, 391, 392, 393})
    EXPECT_EQ(run.Run("--analytics fail --script " + script.string() + " --frames " + std::to_string(frames)), 0)
        << frames << ": " << run.err();
}

TEST(AdsAppTest, AVideoWatchedFromTheHomeScreenPaysAndIsLogged) {
  SplinterRun run;
  const auto script = run.Write("s.txt", "at 1.5 click WatchVideoForApples\n");
  ASSERT_EQ(run.Run("--analytics fail --script " + script.string() + " --frames 480 --dump-state " +
                    (run.dir / "d.json").string()),
            0)
      << run.err();
  const nlohmann::json d = run.ReadJson(run.dir / "d.json");
  EXPECT_EQ(d["Apple"], 20);
  EXPECT_EQ(d["TotalAdsShowed"], 1);
  const std::string design = SplinterRun::Read(run.dir / "profile" / "analytics-design.jsonl");
  EXPECT_NE(design.find("\"action\":\"show\",\"adType\":\"rewarded_video\""), std::string::npos) << design;
  EXPECT_NE(design.find("\"action\":\"reward_received\""), std::string::npos) << design;
}

}  // namespace
