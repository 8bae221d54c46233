/*
 * Turns a design-data file into a checked settings object. Load refuses unknown keys first, then
 * copies each key that is present over the defaults, so an absent key keeps its default. A bad
 * value ends in a DataError before anything is returned, and Load leaves the shared object behind
 * Current untouched.
 */
#include "game/core/GameSettings.h"

#include <algorithm>

#include "game/core/DataFile.h"

namespace game {

// Built with its defaults on the first call; every caller gets a reference to the same object, so
// a change is seen by all later readers.
GameSettings& GameSettings::Current() {
  static GameSettings settings;
  return settings;
}

namespace {

bool IsAdUnitId(const std::string& id) {
  const std::string prefix = "ca-app-pub-";
  auto digits = [&](size_t from, size_t count) {
    if (from + count > id.size()) return false;
    return std::all_of(id.begin() + static_cast<long>(from), id.begin() + static_cast<long>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  const size_t slash = prefix.size() + 16;
  // The prefix has 11 characters, so the slash sits at index 27 and the whole id is 38 long. The
  // length is tested first, which keeps id[slash] in range.
  return id.size() == slash + 11 && id.rfind(prefix, 0) == 0 && digits(prefix.size(), 16) && id[slash] == '/' &&
         digits(slash + 1, 10);
}

void ReadAdSettings(const DataFile& data, const nlohmann::json& j, GameSettings& s) {
  if (j.contains("ad_units")) {
    const nlohmann::json& units = j["ad_units"];
    if (!units.is_object()) data.Fail("", "ad_units", "must be an object");
    for (auto [key, field] : {std::pair{"banner", &s.bannerId}, std::pair{"interstitial", &s.interstitialId},
                              std::pair{"rewarded_video", &s.rewardVideoId}}) {
      if (!units.contains(key)) continue;
      // A unit may be left out, but one that is present must hold text: Text refuses an empty
      // string before the shape is checked.
      const std::string id = data.Text(units, "ad_units", key);
      if (!IsAdUnitId(id)) data.Fail("ad_units", key, "must read ca-app-pub-<16 digits>/<10 digits>");
      *field = id;
    }
  }
  // Unlike the prices, these may be 0; a period of 0 lets IsActionAvailable pass as soon as it is
  // asked.
  for (auto [key, field] : {std::pair{"rewarded_video_period", &s.rewardedVideoPeriod},
                            std::pair{"rewarded_video_amount", &s.rewardedVideoAmount}})
    if (j.contains(key)) *field = data.Integer(j, "", key, 0, 1000000);
}

}  // namespace

GameSettings GameSettings::Load(const std::filesystem::path& file) {
  const DataFile data(file);
  const nlohmann::json& j = data.root();
  if (!j.is_object()) data.Fail("", "", "must be an object");
  // A setting read below must also be listed here, or any file that uses it is refused.
  data.RefuseUnknownKeys({
      {"",
       {"lives_count", "store_host", "application_id", "knife_unlock_price", "knife_unlock_random_price", "ad_units",
        "rewarded_video_period", "rewarded_video_amount"}},
      {"ad_units", {"banner", "interstitial", "rewarded_video"}},
  });
  GameSettings s;
  if (j.contains("lives_count")) s.livesCount = data.Integer(j, "", "lives_count", 0, kMaxLivesCount);
  for (auto [key, field] : {std::pair{"knife_unlock_price", &s.knifeUnlockPrice},
                            std::pair{"knife_unlock_random_price", &s.knifeUnlockRandomPrice}})
    if (j.contains(key)) *field = data.Integer(j, "", key, 1, kMaxPrice);
  for (auto [key, field] : {std::pair{"store_host", &s.storeHost}, std::pair{"application_id", &s.applicationId}})
    if (j.contains(key)) *field = data.Text(j, "", key);
  ReadAdSettings(data, j, s);
  // Tested on the final value, so the default host must meet the rule too. StoreUrl puts its path
  // straight after this text.
  if (s.storeHost.rfind("https://", 0) != 0) data.Fail("", "store_host", "must start with https://");
  return s;
}

}  // namespace game
