// Makes a screen's centrepiece arrive with a little bounce: each time its object is shown it
// grows from `fromScale` to full size.
#pragma once
#include "engine/core/Component.h"

namespace game {

class PopIn : public engine::Component {
 public:
  float fromScale = 0.6f;
  float durationSeconds = 0.35f;
  float delaySeconds = 0;

  void OnEnable() override;
};

}  // namespace game
