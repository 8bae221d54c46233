// The autoplay bot's hand on the reward-box panel: taps closed boxes while keys last and turns
// down the offer of more keys, at a player's pace, so autoplay runs never stop on the panel. It
// also answers the rate prompt with "later".
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/meta/RewardBoxPanel.h"

namespace game {

class RewardBoxBot : public engine::Component {
 public:
  float tapIntervalSeconds = 0.6f;

  void Update() override;

 private:
  double _lastTap = -1;
  double _rateSeen = -1;
  engine::Ref<RewardBoxPanel> _panel;
};

}  // namespace game
