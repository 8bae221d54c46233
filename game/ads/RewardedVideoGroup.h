// A rewarded-video offer that hides its button while no video may be shown and counts down to
// the next one.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class TimerText;

class RewardedVideoGroup : public engine::Component {
 public:
  static constexpr const char* ACTION_NAME = "show_ads";

  engine::Ref<engine::Object> buttonGroup;  // the button(s) that start the video
  engine::Ref<engine::Object> textGroup;    // the countdown shown while the offer waits
  engine::Ref<TimerText> timerText;         // the clock inside textGroup

  RewardedVideoGroup();
  void Start() override;

  void OnClick();
  bool IsAvailableToShow() const;
  void InstanceOnAdRewarded();
  void IUpdate();  // NOLINT(bugprone-virtual-near-miss): the repeating check the game calls by name
  void ShowTimerText(int time);
  void OnCountDownComplete();
  // Back from the background, the countdown follows the wall clock again.
  void OnApplicationPause(bool paused) override;
};

}  // namespace game
