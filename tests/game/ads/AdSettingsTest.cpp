/*
 * Writes small JSON configs to disk, loads them through GameSettings::Load, and checks both the
 * accepted values and the rejections. Both tests pass their text to LoadText, which hides the file
 * from them. A rejected setting has to arrive as a DataError whose message contains the name of
 * the offending field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/core/DataError.h"
#include "game/core/GameSettings.h"

namespace {

using game::GameSettings;

// The process id keeps test processes running side by side off each other's file. Within one
// process every call uses the same path, so two threads must not call this at once.
GameSettings LoadText(const std::string& text) {
  const auto file =
      std::filesystem::temp_directory_path() / ("splinter-config-" + std::to_string(::getpid()) + ".json");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Load opens the file.
  std::ofstream(file) << text;
  struct Remove {
    std::filesystem::path f;
    // Runs after the result is built, and also while a DataError unwinds, so a rejected config
    // leaves no file behind.
    ~Remove() { std::filesystem::remove(f); }
  } remove{file};
  return GameSettings::Load(file);
}

TEST(AdSettingsTest, AdUnitsAndVideoSettingsComeFromTheConfig) {
  const GameSettings s = LoadText(R"({"ad_units": {"banner": "ca-app-pub-1234567890123456/0000000001",
      "interstitial": "ca-app-pub-1234567890123456/0000000002", "rewarded_video": "ca-app-pub-1234567890123456/0000000003"},
      "rewarded_video_period": 90, "rewarded_video_amount": 35})");
  EXPECT_EQ(s.bannerId, "ca-app-pub-1234567890123456/0000000001");
  EXPECT_EQ(s.interstitialId, "ca-app-pub-1234567890123456/0000000002");
  EXPECT_EQ(s.rewardVideoId, "ca-app-pub-1234567890123456/0000000003");
  EXPECT_EQ(s.rewardedVideoPeriod, 90);
  EXPECT_EQ(s.rewardedVideoAmount, 35);
}

TEST(AdSettingsTest, BadAdSettingsNameTheirField) {
  const struct {
    const char* json;
    const char* field;
  } cases[] = {
      {R"({"ad_units": {"banner": "ca-app-pub-123/1"}})", "banner"},
      {R"({"ad_units": {"interstitial": "ca-app-pub-1234567890123456-0000000002"}})", "interstitial"},
      {R"({"ad_units": {"rewarded_video": 7}})", "rewarded_video"},
      {R"({"ad_units": "all"})", "ad_units"},
      {R"({"rewarded_video_period": -1})", "rewarded_video_period"},
      {R"({"rewarded_video_amount": 2.5})", "rewarded_video_amount"},
  };
  for (const auto& c : cases) {
    try {
      LoadText(c.json);
      // Reached only when Load did not throw. It records the failure without ending the test, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const game::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
}

}  // namespace
