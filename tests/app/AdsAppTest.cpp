/*
 * Runs the whole game through SplinterRun with ad and analytics flags, then checks what the run
 * leaves behind: exit code, state dump, log text and analytics files. Scripts click and tap at
 * given game times, and the frame limit decides when the state is taken. The timings assume 60
 * frames per second, one second of ad latency and a video of five seconds, so changing any of
 * these moves the frame numbers used here.
 */
#include <gtest/gtest.h>

#include "tests/app/SplinterRun.h"

namespace {

using app_test::SplinterRun;

TEST(AdsAppTest, BadServiceFlagsStopWithExitCodeTwo) {
  SplinterRun run;
  for (const char* args :
       {"--ads fill=2", "--ads latency=-1", "--ads reward=never", "--ads colour=red", "--analytics maybe"}) {
    // Each ads item breaks a different rule of the spec: out of range, negative, not one of the
    // two words, unknown key. The single frame keeps the run short should a flag be accepted after
    // all.
    EXPECT_EQ(run.Run(std::string(args) + " --frames 1"), 2) << args;
    // The four characters after the dashes, "ads " or "anal", check that the message names the
    // flag at fault.
    EXPECT_NE(run.err().find(std::string(args).substr(2, 4)), std::string::npos) << run.err();
  }
}

TEST(AdsAppTest, TheDumpShowsTheAdsAndAnalyticsOfTheRun) {
  SplinterRun run;
  // 90 frames are 1.5 s, enough for the first answers at one second to arrive and be handled.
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
  // 15 s of play gives failed requests time to be repeated, so the retries can be checked as well
  // as the missing ads.
  ASSERT_EQ(run.Run("--ads fill=0 --analytics fail --frames 900 --dump-state " + (run.dir / "d.json").string()), 0)
      << run.err();
  const nlohmann::json d = run.ReadJson(run.dir / "d.json");
  EXPECT_EQ(d["ads"]["bannerShown"], false);
  EXPECT_EQ(d["ads"]["rewardedLoaded"], false);
  EXPECT_EQ(d["ads"]["_requestInter"], 3);
  EXPECT_GE(d["ads"]["rewardedRetries"], 3);
  EXPECT_EQ(d["analytics"]["events"], 0);
  EXPECT_EQ(d["isLivesEnabled"], false);
  // The events file is created by its first event, so its absence confirms the count of 0 above.
  EXPECT_FALSE(std::filesystem::exists(run.dir / "profile" / "analytics-events.jsonl"));
}

// The first answers are raised at one second and handled a frame later; the video ends five
// seconds after its show. Quitting on any of those frames exits cleanly.
TEST(AdsAppTest, QuittingWhileTheNetworkIsAnsweringExitsCleanly) {
  SplinterRun run;
  const auto script = run.Write("s.txt", "at 1.5 click WatchVideoForApples\n");
  // Frames 60 to 63 surround the first answers. The video opens at 1.5 s, frame 90, and lasts 300
  // frames, so 391 to 393 fall just after its end at 390.
  for (const int frames : {60, 61, 62, 63, 391, 392, 393})
    EXPECT_EQ(run.Run("--analytics fail --script " + script.string() + " --frames " + std::to_string(frames)), 0)
        << frames << ": " << run.err();
}

TEST(AdsAppTest, AVideoWatchedFromTheHomeScreenPaysAndIsLogged) {
  SplinterRun run;
  const auto script = run.Write("s.txt", "at 1.5 click WatchVideoForApples\n");
  // The video runs from 1.5 s to 6.5 s; 480 frames, or 8 s, leave time for the reward to arrive
  // and be logged.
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

// The back key on the video closes it as its close control would, paying nothing; only a press
// after it reaches the game, which asks before quitting.
TEST(AdsAppTest, BackOnAVideoClosesItAndTheGameRunsOn) {
  SplinterRun run;
  // The first press comes two seconds into the video, well before its end at 6.5 s, so only the
  // key can have closed it. The second comes half a second later, when the game is in front again.
  const auto script = run.Write("s.txt", "at 1.5 click WatchVideoForApples\nat 3.5 key back\nat 4.0 key back\n");
  ASSERT_EQ(run.Run("--analytics fail --script " + script.string() + " --frames 480 --dump-state " +
                    (run.dir / "d.json").string()),
            0)
      << run.err();
  const nlohmann::json d = run.ReadJson(run.dir / "d.json");
  EXPECT_EQ(d["frameCount"], 480) << "the game did not quit";
  // No apples, yet the ad counts as shown: the total follows the showing, not the reward.
  EXPECT_EQ(d["Apple"], 0);
  EXPECT_EQ(d["TotalAdsShowed"], 1);
  EXPECT_EQ(d["ads"]["rewardedShowing"], false);
  const std::string log = run.out() + run.err();
  size_t asks = 0;
  // Counts every occurrence in both output streams. Had the first press reached the game as well,
  // there would be two prompts or an early quit.
  for (size_t at = log.find("Press again to exit game"); at != std::string::npos;
       at = log.find("Press again to exit game", at + 1))
    ++asks;
  EXPECT_EQ(asks, 1u) << log;
}

// Quick throws at the log from 1.2 s on: with seed 3 the fifth knife strikes a stuck one.
std::string FailingThrows() {
  std::string script;
  // Fourteen taps from 1.2 s to 3.15 s, more than the five needed to fail.
  for (int i = 0; i < 14; ++i) script += "at " + std::to_string(1.2 + 0.15 * i) + " tap 0.5 0.3\n";
  return script;
}

// The fixed seed and clock make two runs with the same script play alike, which the comparison of
// two dumps below relies on. The trailing space lets further flags be appended directly.
const char* kRun = "--scene GameScene --seed 3 --now 1800000000 ";

// Plays the same failing throws twice. The first run stops at frame 230, about 3.8 s, with the
// offer open, and records the state to be kept. The second accepts the offer at 4.0 s and must
// show that same state after the video.
TEST(AdsAppTest, AFailedRunIsOfferedAContinueAndTheVideoKeepsTheLogAndScore) {
  SplinterRun run;
  const auto offer = run.Write("offer.txt", FailingThrows());
  const auto watch = run.Write("watch.txt", FailingThrows() + "at 4.0 click OnShowAds\n");
  const auto shot = run.dir / "offer.png";
  ASSERT_EQ(run.Run(std::string(kRun) + "--script " + offer.string() + " --frames 230 --screenshot 220:" +
                        shot.string() + " --dump-state " + (run.dir / "offer.json").string(),
                    "offer"),
            0)
      << run.err();
  const nlohmann::json before = run.ReadJson(run.dir / "offer.json");
  ASSERT_EQ(before["panels"]["adsShowView"], true) << before["panels"].dump();
  // Only a rough sign that something was drawn; the picture itself is not compared.
  EXPECT_GT(std::filesystem::file_size(shot), 10000u);

  // The video ends at about 9 s, frame 540, so 720 frames leave three seconds for play to resume.
  ASSERT_EQ(run.Run(std::string(kRun) + "--script " + watch.string() + " --frames 720 --dump-state " +
                        (run.dir / "watch.json").string(),
                    "watch"),
            0)
      << run.err();
  const nlohmann::json after = run.ReadJson(run.dir / "watch.json");
  EXPECT_EQ(after["panels"]["adsShowView"], false);
  EXPECT_EQ(after["panels"]["gameOverView"], false);
  EXPECT_EQ(after["isGameOver"], false);
  EXPECT_EQ(after["score"], before["score"]);
  EXPECT_EQ(after["Stage"], before["Stage"]);
  EXPECT_EQ(after["currentCircle"]["currentLevelndex"], before["currentCircle"]["currentLevelndex"]);
  EXPECT_EQ(after["currentCircle"]["rim"]["Knife"], before["currentCircle"]["rim"]["Knife"]) << "the same log";
  EXPECT_EQ(after["TotalAdsShowed"], 1);
  // The last argument of Run names the profile folder, so this file holds the second run's events
  // only.
  const std::string design = SplinterRun::Read(run.dir / "watch" / "analytics-design.jsonl");
  for (const char* expected : {"\"name\":\"Start Game\"", "\"name\":\"Game Over\"",
                               "\"action\":\"show\",\"adType\":\"rewarded_video\"", "\"action\":\"reward_received\""})
    EXPECT_NE(design.find(expected), std::string::npos) << expected << " in\n" << design;
}

TEST(AdsAppTest, WithNoFillTheGameOverViewComesAtOnceAndTheGameRunsOn) {
  SplinterRun run;
  const auto script = run.Write("s.txt", FailingThrows());
  // With fill 0 no video can be loaded, so the failed run has nothing to offer and the game over
  // view must be up instead.
  ASSERT_EQ(run.Run(std::string(kRun) + "--ads fill=0 --script " + script.string() + " --frames 600 --dump-state " +
                    (run.dir / "d.json").string()),
            0)
      << run.err();
  const nlohmann::json d = run.ReadJson(run.dir / "d.json");
  EXPECT_EQ(d["frameCount"], 600);
  EXPECT_EQ(d["panels"]["gameOverView"], true);
  EXPECT_EQ(d["panels"]["adsShowView"], false);
  EXPECT_EQ(d["TotalAdsShowed"], 0);
}

// Extra lives stand on logs only once the home screen's readiness check has succeeded.
TEST(AdsAppTest, ExtraLivesAppearAfterTheHomeScreensCheck) {
  SplinterRun run;
  const auto play = run.Write("play.txt", "at 1.0 click OnPlayClick\n");
  for (const char* analytics : {"ready", "fail"}) {
    int lives = 0;
    // Any one log may have no extra life, so the lives are added up over four moments, from 15 s
    // to 30 s. Seed and script are the same for both settings, leaving the readiness answer as the
    // difference.
    for (const int frames : {900, 1200, 1500, 1800}) {
      const std::string dump = (run.dir / "d.json").string();
      ASSERT_EQ(run.Run(std::string("--seed 5 --autoplay --analytics ") + analytics + " --script " + play.string() +
                            " --frames " + std::to_string(frames) + " --dump-state " + dump,
                        std::string("p-") + analytics + std::to_string(frames)),
                0)
          << run.err();
      const nlohmann::json d = run.ReadJson(dump);
      EXPECT_EQ(d["isLivesEnabled"], std::string(analytics) == "ready");
      // A run may stop while there is no current log; it then adds nothing instead of failing on
      // the lookup.
      if (d["currentCircle"].is_object()) lives += d["currentCircle"]["rim"]["AdditionalLife"].get<int>();
    }
    if (std::string(analytics) == "ready") {
      EXPECT_GT(lives, 0) << "no extra life on any of the logs looked at";
    } else {
      // Without a successful check not a single life may appear, so here the sum must be exactly
      // 0.
      EXPECT_EQ(lives, 0);
    }
  }
}

}  // namespace
