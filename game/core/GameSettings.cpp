#include "game/core/GameSettings.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/core/DataError.h"

namespace game {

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
  return id.size() == slash + 11 && id.rfind(prefix, 0) == 0 && digits(prefix.size(), 16) && id[slash] == '/' &&
         digits(slash + 1, 10);
}

void ReadAdSettings(const nlohmann::json& j, const std::string& name, GameSettings& s) {
  if (j.contains("ad_units")) {
    const nlohmann::json& units = j["ad_units"];
    if (!units.is_object()) throw DataError(name, "", "ad_units", "must be an object");
    for (auto [key, field] : {std::pair{"banner", &s.bannerId}, std::pair{"interstitial", &s.interstitialId},
                              std::pair{"rewarded_video", &s.rewardVideoId}}) {
      if (!units.contains(key)) continue;
      if (!units[key].is_string() || !IsAdUnitId(units[key].get<std::string>()))
        throw DataError(name, "ad_units", key, "must read ca-app-pub-<16 digits>/<10 digits>");
      *field = units[key].get<std::string>();
    }
  }
  for (auto [key, field] : {std::pair{"rewarded_video_period", &s.rewardedVideoPeriod},
                            std::pair{"rewarded_video_amount", &s.rewardedVideoAmount}}) {
    if (!j.contains(key)) continue;
    if (!j[key].is_number_integer() || j[key].get<long long>() < 0 || j[key].get<long long>() > 1000000)
      throw DataError(name, "", key, "must be a whole number from 0 to 1000000");
    *field = j[key].get<int>();
  }
}

}  // namespace

GameSettings GameSettings::Load(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  std::ifstream in(file);
  if (!in) throw DataError(name, "", "", "cannot be read");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw DataError(name, "", "", std::string("is not valid JSON: ") + e.what());
  }
  if (!j.is_object()) throw DataError(name, "", "", "must be an object");
  GameSettings s;
  if (j.contains("lives_count")) {
    if (!j["lives_count"].is_number_integer() || j["lives_count"].get<int>() < 0)
      throw DataError(name, "", "lives_count", "must be a whole number of 0 or more");
    s.livesCount = j["lives_count"].get<int>();
  }
  for (auto [key, field] : {std::pair{"store_host", &s.storeHost}, std::pair{"application_id", &s.applicationId}}) {
    if (!j.contains(key)) continue;
    if (!j[key].is_string() || j[key].get<std::string>().empty())
      throw DataError(name, "", key, "must be a non-empty text");
    *field = j[key].get<std::string>();
  }
  ReadAdSettings(j, name, s);
  if (s.storeHost.rfind("https://", 0) != 0) throw DataError(name, "", "store_host", "must start with https://");
  return s;
}

}  // namespace game
