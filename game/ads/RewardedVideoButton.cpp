/*
 * Sells apples for watching a video. A click passes two gates, the wait since the last shown ad
 * and a loaded video, and then hands the controller a reward callback. That callback ends in Pay,
 * which credits the apples and restarts the waits; a refused click only explains itself in a
 * toast.
 */
#include "game/ads/RewardedVideoButton.h"

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/ads/AdController.h"
#include "game/ads/CUtils.h"
#include "game/ads/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Saturating.h"
#include "game/support/Sound.h"
#include "game/support/Toast.h"

namespace game {

void RewardedVideoButton::Start() { UpdateAmountLabel(); }

void RewardedVideoButton::UpdateAmountLabel() {
  // append rather than "+" + std::string: g++ 12 sees a false -Wrestrict overlap in the latter.
  if (amountLabel && GameConfig::instance)
    amountLabel->text(std::string("+").append(std::to_string(GameConfig::instance->rewardedVideoAmount())));
}

bool RewardedVideoButton::IsAvailableToShow() const {
  return CUtils::IsActionAvailable(CUtils::kAdShownAction, GameConfig::CurrentRewardedVideoPeriod(), true) &&
         AdController::VideoReady();
}

void RewardedVideoButton::OnClick() {
  // Kept in a local so the branches below can tell a missing video from a wait that is still
  // running.
  const bool available =
      CUtils::IsActionAvailable(CUtils::kAdShownAction, GameConfig::CurrentRewardedVideoPeriod(), true);
  if (available && AdController::VideoReady()) {
    // The button may be destroyed while the video plays, so the callback holds a Ref it can test
    // instead of a bare this.
    engine::Ref<RewardedVideoButton> self(this);
    AdController::instance->ShowRewardBasedVideo(
        [self] {
          if (self) {
            self->InstanceOnAdRewarded();
          } else {
            Pay();
          }
        },
        nullptr);
  } else if (available) {
    Toast::Show("Ad is not available now, please wait..", 1.5f);
  } else {
    // The fraction is dropped: with a period of 60 and 12.3 seconds elapsed, 47.7 is shown as 47.
    const int n = static_cast<int>(
        std::trunc(GameConfig::CurrentRewardedVideoPeriod() - CUtils::GetActionDeltaTime(CUtils::kAdShownAction)));
    Toast::Show("Please wait " + std::to_string(n) + " seconds for the next ad", 1.5f);
  }
  if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
}

void RewardedVideoButton::InstanceOnAdRewarded() {
  Pay();
  UpdateAmountLabel();
}

void RewardedVideoButton::Pay() {
  // The apples and the time the offer comes back are stored as one.
  const engine::PlayerPrefs::Batch reward;
  // GameConfig's amount already includes booster 4, so the booster is added by hand only in the
  // fallback. A configured 20 with a booster of 5 pays 25 either way.
  const int amount = GameConfig::instance
                         ? GameConfig::instance->rewardedVideoAmount()
                         : GameSettings::Current().rewardedVideoAmount + GameManager::Booster4MoreOrangesForVideo();
  GameManager::Apple(SaturatingAdd(GameManager::Apple(), amount));
  Toast::Show("You've received " + std::to_string(amount) + " apples", 2);
  // This stamp holds off interstitials; the next one makes the rewarded-video offers wait.
  CUtils::SetActionTime(ACTION_NAME);
  CUtils::SetActionTime(CUtils::kAdShownAction);
}

}  // namespace game
