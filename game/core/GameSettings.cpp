#include "game/core/GameSettings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "game/core/DataError.h"

namespace game {

GameSettings& GameSettings::Current() {
  static GameSettings settings;
  return settings;
}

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
  for (auto [key, field] : {std::pair{"knife_unlock_price", &s.knifeUnlockPrice},
                            std::pair{"knife_unlock_random_price", &s.knifeUnlockRandomPrice}}) {
    if (!j.contains(key)) continue;
    if (!j[key].is_number_integer() || j[key].get<int64_t>() < 1 || j[key].get<int64_t>() > 1000000)
      throw DataError(name, "", key, "must be a whole number of apples from 1 to 1000000");
    *field = j[key].get<int>();
  }
  for (auto [key, field] : {std::pair{"store_host", &s.storeHost}, std::pair{"application_id", &s.applicationId}}) {
    if (!j.contains(key)) continue;
    if (!j[key].is_string() || j[key].get<std::string>().empty())
      throw DataError(name, "", key, "must be a non-empty text");
    *field = j[key].get<std::string>();
  }
  if (s.storeHost.rfind("https://", 0) != 0) throw DataError(name, "", "store_host", "must start with https://");
  return s;
}

}  // namespace game
