// A button that offers a rewarded video for apples, once the last ad actually shown is a period
// old; a video it shows stamps "show_ads" too, holding off interstitials.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace game {

class RewardedVideoButton : public engine::Component {
 public:
  static constexpr const char* ACTION_NAME = "show_ads";

  // Shows the apples a video pays; optional.
  engine::Ref<engine::Text> amountLabel;

  void Start() override;
  void OnClick();
  bool IsAvailableToShow() const;
  void InstanceOnAdRewarded();
  // The payout itself, also made when the button is gone by the time the reward comes.
  static void Pay();
  void UpdateAmountLabel();
};

}  // namespace game
