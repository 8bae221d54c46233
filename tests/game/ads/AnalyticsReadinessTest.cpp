/*
 * Checks the analytics services that write to files, and what the home scene does with the answer
 * to their readiness check. LoadHome installs the services and then loads the scene; the answer
 * comes back about 0.3 s later and changes static settings in CUtils and GameStringConstants. The
 * remaining tests use the services directly and read their JSON lines back, or put something in
 * the way of the log file. The files go into the test's profile folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/SceneManager.h"
#include "game/ads/CUtils.h"
#include "game/core/GameStringConstants.h"
#include "sdk/analytics/FileAnalytics.h"
#include "sdk/core/ServiceThread.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

using game::CUtils;
using game::GameStringConstants;

class AnalyticsReadinessTest : public testing_support::AdsTest {
 protected:
  void LoadHome(bool ready) {
    // Installed before the scene loads, so that the scene's readiness check meets these services.
    // `ready` is the answer the event service will give.
    sdk::Analytics::Install(std::make_unique<sdk::FileDesignAnalytics>(profile),
                            std::make_unique<sdk::FileEventAnalytics>(profile, ready));
    game::RegisterHomeScene();
    engine::SceneManager::LoadScene("HomeScene");
    Frames(1);
  }
  // A missing file gives an empty list. A line that is not valid JSON makes parse throw, which
  // fails the test.
  static std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(AnalyticsReadinessTest, AReadyServiceSwitchesOnThePeriodLivesAndItself) {
  // Any value but 60 would do; it makes the change to 60 visible.
  CUtils::adPeriod = 7;
  LoadHome(true);
  Seconds(0.2);
  EXPECT_FALSE(GameStringConstants::hasAnalyticsService) << "the answer takes about 0.3 s";
  Seconds(0.2);
  // The period is kept in two places, and a ready answer has to set both.
  EXPECT_EQ(CUtils::adPeriod, 60);
  EXPECT_EQ(GameStringConstants::adPeriod, 60);
  EXPECT_TRUE(GameStringConstants::isLivesEnabled);
  // The check leaves a "show_ads" stamp of about now, as if an ad had just been shown, though none
  // was.
  EXPECT_NEAR(CUtils::GetActionTime("show_ads"), CUtils::GetCurrentTime(), 0.5);
  EXPECT_TRUE(GameStringConstants::hasAnalyticsService);
}

TEST_F(AnalyticsReadinessTest, AFailedCheckTurnsOnlyTheServiceOff) {
  CUtils::adPeriod = 7;
  // Starts true so that switching it off can be seen. The other settings must keep the values they
  // had before the check: 7 in CUtils, 0 and false in GameStringConstants, and no stamp.
  GameStringConstants::hasAnalyticsService = true;
  LoadHome(false);
  Seconds(1);
  EXPECT_FALSE(GameStringConstants::hasAnalyticsService);
  EXPECT_EQ(CUtils::adPeriod, 7);
  EXPECT_EQ(GameStringConstants::adPeriod, 0);
  EXPECT_FALSE(GameStringConstants::isLivesEnabled);
  EXPECT_EQ(CUtils::GetActionTime("show_ads"), 0);
}

TEST_F(AnalyticsReadinessTest, TheCheckAnswersOnItsOwnThread) {
  sdk::FileEventAnalytics service(profile, true);
  std::thread::id answeredOn;
  bool answer = false;
  // The callback writes to locals by reference, so the answer has to arrive while this test is
  // still running; 0.4 s covers the delay of about 0.3 s.
  service.CheckReady([&](bool ready, const std::string&) {
    answeredOn = std::this_thread::get_id();
    answer = ready;
  });
  Seconds(0.4);
  EXPECT_TRUE(answer);
  EXPECT_EQ(answeredOn, service.thread().id());
  EXPECT_NE(answeredOn, std::this_thread::get_id());
}

TEST_F(AnalyticsReadinessTest, EachServiceWritesOneJsonLinePerEvent) {
  sdk::Analytics::Install(std::make_unique<sdk::FileDesignAnalytics>(profile),
                          std::make_unique<sdk::FileEventAnalytics>(profile, true));
  sdk::Analytics::Design().NewDesignEvent("Start Game", 1.0f);
  // Without a value the "value" key is left out of the line rather than written as null or 0.
  sdk::Analytics::Design().NewDesignEvent("Plain", std::nullopt);
  sdk::Analytics::Design().NewAdEvent("show", "rewarded_video", "admob", "default");
  sdk::Analytics::Events().LogEvent("start_new_game");
  sdk::Analytics::Events().LogEvent("game_over", "stage", 7);
  const auto design = Lines(profile / "analytics-design.jsonl");
  const auto events = Lines(profile / "analytics-events.jsonl");
  ASSERT_EQ(design.size(), 3u);
  ASSERT_EQ(events.size(), 2u);
  // An exact match works only because the test clock stands at a known instant.
  EXPECT_EQ(design[0]["time"], "2027-01-15T08:00:00.000Z");
  EXPECT_EQ(design[0]["name"], "Start Game");
  EXPECT_EQ(design[0]["value"], 1.0);
  EXPECT_FALSE(design[1].contains("value"));
  EXPECT_EQ(design[2]["kind"], "ad");
  EXPECT_EQ(design[2]["adType"], "rewarded_video");
  EXPECT_EQ(events[1]["name"], "game_over");
  EXPECT_EQ(events[1]["parameters"]["stage"], 7);
  // Ad events go through the design service, so they count here along with the two plain ones.
  EXPECT_EQ(sdk::Analytics::Sent().design, 3);
  EXPECT_EQ(sdk::Analytics::Sent().events, 2);
}

TEST_F(AnalyticsReadinessTest, AFileThatCannotBeWrittenIsGivenUpQuietly) {
  const std::filesystem::path blocked = profile / "not-a-folder";
  // The temporary stream closes at the end of the statement, so the file exists before the service
  // is given its path as a folder.
  std::ofstream(blocked) << "a file where the folder should be";
  sdk::Analytics::Install(std::make_unique<sdk::FileDesignAnalytics>(blocked), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(sdk::Analytics::Design().NewDesignEvent("Start Game", 1.0f));
  // Sent() counts events handed over, not lines written, so it reaches 3 with no file at all.
  EXPECT_EQ(sdk::Analytics::Sent().design, 3) << "the game went on sending";
  EXPECT_FALSE(std::filesystem::exists(blocked / "analytics-design.jsonl"));
}

TEST_F(AnalyticsReadinessTest, ALinkPlantedInPlaceOfTheLogIsNotWrittenThrough) {
  const std::filesystem::path victim = profile / "unrelated.txt";
  std::ofstream(victim) << "unrelated";
  // The log's own name now leads to the other file, so an ordinary open for writing would change
  // that file.
  std::filesystem::create_symlink(victim, profile / "analytics-design.jsonl");
  sdk::Analytics::Install(std::make_unique<sdk::FileDesignAnalytics>(profile), nullptr);
  EXPECT_NO_THROW(sdk::Analytics::Design().NewDesignEvent("Start Game", 1.0f));
  std::ifstream in(victim);
  // The extra parentheses keep this from being parsed as a function declaration. Comparing the
  // whole content catches an appended line as well as a truncated file.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "unrelated");
}

}  // namespace
