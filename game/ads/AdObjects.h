// The ads and analytics pieces every scene carries, and what --dump-state shows of them.
#pragma once
#include <nlohmann/json.hpp>

namespace game {

// The ads gateway (the first one of the launch stays; later copies remove themselves) and the
// scene's rewarded-video settings.
void BuildAdObjects();

// "ads": banner, interstitial and rewarded-video state and the retry counters.
nlohmann::json AdsDumpState();
// "analytics": events sent per service this run.
nlohmann::json AnalyticsDumpState();

}  // namespace game
