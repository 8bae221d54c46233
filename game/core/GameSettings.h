// Launch-wide settings from data/config.json.
#pragma once
#include <filesystem>
#include <string>

namespace game {

struct GameSettings {
  static constexpr int kMaxLivesCount = 99;
  static constexpr int kMaxPrice = 1000000;  // apples

  int livesCount = 0;                                         // "lives_count"
  std::string storeHost = "https://play.google.com";          // "store_host": the store's details page host
  std::string applicationId = "com.splinterstudio.splinter";  // "application_id"
  // Knife shop prices in apples.
  int knifeUnlockPrice = 250;        // "knife_unlock_price": the previewed knife
  int knifeUnlockRandomPrice = 250;  // "knife_unlock_random_price": a random locked knife
  // "ad_units": the ads network's unit identifiers, "ca-app-pub-" + 16 digits + "/" + 10 digits.
  std::string bannerId = "ca-app-pub-5550002626810421/2106300001";        // "banner"
  std::string interstitialId = "ca-app-pub-5550002626810421/2106300002";  // "interstitial"
  std::string rewardVideoId = "ca-app-pub-5550002626810421/2106300003";   // "rewarded_video"
  int rewardedVideoPeriod = 60;  // "rewarded_video_period": seconds between rewarded videos for apples
  int rewardedVideoAmount = 20;  // "rewarded_video_amount": apples per video, before the booster

  // Throws DataError naming the file and field.
  static GameSettings Load(const std::filesystem::path& file);
  static GameSettings& Current();
};

}  // namespace game
