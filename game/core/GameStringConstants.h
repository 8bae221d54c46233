// Process-wide settings shared by both scenes.
#pragma once
#include <string>

namespace game {

class GameStringConstants {
 public:
  static inline const std::string AdPeriodString = "ad_period";
  static inline const std::string LivesCountString = "lives_count";
  static inline const std::string EnableLivesString = "enable_lives";

  // The ad period in seconds, 60 once the analytics readiness check succeeds; set beside
  // CUtils::adPeriod, the copy the pacing reads (this one is only shown by --dump-state).
  static inline int adPeriod = 0;
  // Lives granted by a continue; read from data/config.json ("lives_count") at start-up.
  static inline int livesCount = 0;
  // Extra-life pickups may be placed on logs.
  static inline bool isLivesEnabled = false;
  // The second analytics service may receive named events.
  static inline bool hasAnalyticsService = false;

  // Back to the values of a fresh process (tests).
  static void Reset() {
    adPeriod = 0;
    livesCount = 0;
    isLivesEnabled = false;
    hasAnalyticsService = false;
  }
};

}  // namespace game
