/*
 * Switches a rewarded-video offer between its button and a countdown. Start sets the first state,
 * a repeating check then follows the wait and the loaded video, and a reward hides the button and
 * starts the clock. The clock's completion event hides the countdown again.
 */
#include "game/ads/RewardedVideoGroup.h"

#include <cmath>

#include "engine/core/Object.h"
#include "game/ads/AdController.h"
#include "game/ads/CUtils.h"
#include "game/ads/GameConfig.h"
#include "game/core/GameSettings.h"
#include "game/support/Sound.h"
#include "game/support/TimerText.h"

namespace game {

namespace {

bool ActionAvailable() {
  return CUtils::IsActionAvailable(CUtils::kAdShownAction, GameConfig::CurrentRewardedVideoPeriod(), true);
}

// Without a stamp the elapsed time is 0, so this gives the full period. Once the period is over it
// goes negative: 90 seconds after an ad, a period of 60 gives -30.
int SecondsLeft() {
  return static_cast<int>(
      std::trunc(GameConfig::CurrentRewardedVideoPeriod() - CUtils::GetActionDeltaTime(CUtils::kAdShownAction)));
}

}  // namespace

RewardedVideoGroup::RewardedVideoGroup() {
  // InvokeRepeating in Start finds the method by this text, so the two names must match.
  RegisterMethod("IUpdate", [this] { IUpdate(); });
}

void RewardedVideoGroup::Start() {
  if (timerText) timerText->onCountDownComplete.AddListener(this, [this] { OnCountDownComplete(); });
  const bool loaded = AdController::VideoReady();
  if (!(ActionAvailable() && loaded)) {
    if (buttonGroup) buttonGroup->SetActive(false);
    // A countdown appears only when time is the sole obstacle; when no video is loaded, its end
    // would promise nothing.
    if (loaded && !ActionAvailable()) ShowTimerText(SecondsLeft());
  }
  InvokeRepeating("IUpdate", 1, 1);
}

bool RewardedVideoGroup::IsAvailableToShow() const { return ActionAvailable() && AdController::VideoReady(); }

void RewardedVideoGroup::IUpdate() {  // NOLINT(bugprone-virtual-near-miss)
  if (buttonGroup) buttonGroup->SetActive(IsAvailableToShow());
}

void RewardedVideoGroup::OnClick() {
  if (AdController::instance) {
    engine::Ref<RewardedVideoGroup> self(this);
    AdController::instance->ShowRewardBasedVideo(
        [self] {
          if (self) self->InstanceOnAdRewarded();
        },
        nullptr);
  }
  if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
}

void RewardedVideoGroup::InstanceOnAdRewarded() {
  if (buttonGroup) buttonGroup->SetActive(false);
  ShowTimerText(GameConfig::CurrentRewardedVideoPeriod());
}

void RewardedVideoGroup::ShowTimerText(int time) {
  // Without a textGroup the clock never starts, so only the repeating check brings the button
  // back.
  if (!textGroup) return;
  textGroup->SetActive(true);
  if (!timerText) return;
  timerText->SetTime(time);
  timerText->Run();
}

void RewardedVideoGroup::OnCountDownComplete() {
  if (textGroup) textGroup->SetActive(false);
  // The finished countdown stands in for the wait here; the next IUpdate applies the full check
  // again.
  if (AdController::VideoReady() && buttonGroup) buttonGroup->SetActive(true);
}

void RewardedVideoGroup::OnApplicationPause(bool paused) {
  // With a period of 60, leaving 20 seconds after the ad and returning 30 seconds later restarts
  // the clock at 10.
  if (!paused && textGroup && textGroup->activeSelf()) ShowTimerText(SecondsLeft());
}

}  // namespace game
