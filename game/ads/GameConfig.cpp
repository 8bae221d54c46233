/*
 * Copies the rewarded-video settings from the game settings when the component is created, and
 * works out the period and the payout that the offers ask for.
 */
#include "game/ads/GameConfig.h"

#include <spdlog/spdlog.h>

#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"

namespace game {

GameConfig::GameConfig()
    : rewardedVideoPeriod(GameSettings::Current().rewardedVideoPeriod),
      _rewardedVideoAmount(GameSettings::Current().rewardedVideoAmount),
      androidPackageID(GameSettings::Current().applicationId) {}

int GameConfig::CurrentRewardedVideoPeriod() {
  return instance ? instance->rewardedVideoPeriod : GameSettings::Current().rewardedVideoPeriod;
}

int GameConfig::rewardedVideoAmount() const {
  // Asked for on each call rather than stored, so labels and payouts follow its current value: 20
  // apples and a booster of 5 give 25.
  const int booster = GameManager::Booster4MoreOrangesForVideo();
  const int total = _rewardedVideoAmount + booster;
  if (booster != 0) spdlog::info("rewardedVideoAmount: {}", total);
  return total;
}

}  // namespace game
