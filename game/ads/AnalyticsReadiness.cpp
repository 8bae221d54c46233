/*
 * Starts both analytics services and applies the second one's readiness answer: Awake posts it to
 * the main thread, where OnReadinessChecked sets the static switches that the ad pacing reads.
 */
#include "game/ads/AnalyticsReadiness.h"

#include <spdlog/spdlog.h>

#include "engine/core/MainThread.h"
#include "game/ads/CUtils.h"
#include "game/core/GameStringConstants.h"
#include "sdk/analytics/Analytics.h"

namespace game {

void AnalyticsReadiness::Awake() {
  // The answer comes on the service's thread; the switches are set on the main thread.
  sdk::Analytics::Events().CheckReady([](bool ready, const std::string& status) {
    // The status text is captured by value, because the referenced string may be gone when the
    // posted call runs.
    engine::MainThread::Post([ready, status] { OnReadinessChecked(ready, status); });
  });
  sdk::Analytics::Design().Initialize();
}

void AnalyticsReadiness::OnReadinessChecked(bool ready, const std::string& status) {
  if (!ready) {
    spdlog::error("Analytics service is not available: {}", status);
    GameStringConstants::hasAnalyticsService = false;
    return;
  }
  app = &sdk::Analytics::Events();
  CUtils::adPeriod = 60;
  GameStringConstants::adPeriod = 60;
  GameStringConstants::isLivesEnabled = true;
  // Stamping now makes the first interstitial after a successful check wait a full adPeriod;
  // without a stamp it would be allowed at once.
  CUtils::SetActionTime("show_ads");
  GameStringConstants::hasAnalyticsService = true;
}

}  // namespace game
