/*
 * Creates the two scene objects that carry the ads gateway and the rewarded-video settings, and
 * turns the live ad and analytics state into JSON for the state dump.
 */
#include "game/ads/AdObjects.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/ads/AdController.h"
#include "game/ads/GameConfig.h"
#include "game/core/GameStringConstants.h"
#include "sdk/analytics/Analytics.h"

namespace game {

void BuildAdObjects() {
  engine::CreateObject("AdController")->AddComponent<AdController>();
  engine::CreateObject("GameConfig")->AddComponent<GameConfig>();
}

nlohmann::json AdsDumpState() {
  AdController* ads = AdController::instance.get();
  // A null pointer converts to JSON null, so a dump taken with no gateway still yields a value,
  // and it can be told apart from a gateway whose flags are all false.
  if (!ads) return nullptr;
  return {
      {"isInitialized", AdController::isInitialized},
      {"bannerShown", ads->bannerShown()},
      {"interstitialLoaded", ads->IsInterstitialLoaded()},
      {"interstitialShowing", ads->interstitialShowing()},
      {"rewardedLoaded", ads->RewardBasedVideoIsLoaded()},
      {"rewardedShowing", ads->rewardedShowing()},
      {"_requestInter", ads->requestInter()},
      {"interstitialRequests", ads->interstitialRequests()},
      {"rewardedRetries", ads->rewardedRetries()},
  };
}

nlohmann::json AnalyticsDumpState() {
  // The counters are fetched once, so both numbers in the dump come from the same call.
  const sdk::Analytics::Counts sent = sdk::Analytics::Sent();
  return {{"design", sent.design},
          {"events", sent.events},
          {"hasAnalyticsService", GameStringConstants::hasAnalyticsService}};
}

}  // namespace game
