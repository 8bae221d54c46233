// Launch-wide settings from data/config.json.
#pragma once
#include <filesystem>
#include <string>

namespace game {

struct GameSettings {
  static constexpr int kMaxLivesCount = 99;

  int livesCount = 0;                          // "lives_count"
  std::string storeHost = "https://play.google.com";  // "store_host": the store's details page host
  std::string applicationId = "com.splinterstudio.splinter";  // "application_id"

  // Throws DataError naming the file and field.
  static GameSettings Load(const std::filesystem::path& file);
  static GameSettings& Current();
};

}  // namespace game
