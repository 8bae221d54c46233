// Starts the analytics services when the home screen loads, and the second service's readiness
// check, whose answer switches on the ad period, extra lives and that service for the launch.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace sdk {
class EventAnalytics;
}

namespace game {

class AnalyticsReadiness : public engine::Component {
 public:
  // The second service, kept once its check has succeeded.
  static inline sdk::EventAnalytics* app = nullptr;

  void Awake() override;
  // Main thread: applies the check's answer.
  static void OnReadinessChecked(bool ready, const std::string& status);
};

}  // namespace game
