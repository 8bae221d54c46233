// The designer's settings for rewarded videos (the rest is kept for the store builds).
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

struct Admob {
  std::string androidInterstitial, iosInterstitial, androidBanner, iosBanner, androidRewarded, iosRewarded;
};

class GameConfig : public engine::Component {
 public:
  static inline engine::Ref<GameConfig> instance;  // the one created last

  Admob admob;                    // the ads gateway has its own identifiers
  int adPeriod = 60;              // the pacing reads CUtils::adPeriod
  int rewardedVideoPeriod = 60;   // seconds since the "show_ads" stamp before a rewarded video for apples
  int _rewardedVideoAmount = 20;  // apples per rewarded video, before the booster
  std::string androidPackageID, iosAppID;

  // From data/config.json.
  GameConfig();
  void Awake() override { instance = this; }

  // The scene's period, or the configured one when the scene has no GameConfig.
  static int CurrentRewardedVideoPeriod();

  // With booster 4 added.
  int rewardedVideoAmount() const;
  void rewardedVideoAmount(int value) { _rewardedVideoAmount = value; }
};

}  // namespace game
