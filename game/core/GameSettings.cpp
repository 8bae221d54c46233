#include "game/core/GameSettings.h"

#include "game/core/DataFile.h"

namespace game {

GameSettings& GameSettings::Current() {
  static GameSettings settings;
  return settings;
}

GameSettings GameSettings::Load(const std::filesystem::path& file) {
  const DataFile data(file);
  const nlohmann::json& j = data.root();
  if (!j.is_object()) data.Fail("", "", "must be an object");
  GameSettings s;
  if (j.contains("lives_count")) s.livesCount = data.Integer(j, "", "lives_count", 0, kMaxLivesCount);
  for (auto [key, field] : {std::pair{"knife_unlock_price", &s.knifeUnlockPrice},
                            std::pair{"knife_unlock_random_price", &s.knifeUnlockRandomPrice}})
    if (j.contains(key)) *field = data.Integer(j, "", key, 1, kMaxPrice);
  for (auto [key, field] : {std::pair{"store_host", &s.storeHost}, std::pair{"application_id", &s.applicationId}})
    if (j.contains(key)) *field = data.Text(j, "", key);
  if (s.storeHost.rfind("https://", 0) != 0) data.Fail("", "store_host", "must start with https://");
  return s;
}

}  // namespace game
