// Keeps a screen's buttons from taking presses meant for what was under it: each time its object
// is shown, its canvas group fades in over `durationSeconds` and lets presses through only once
// fully in (a thumb still tapping at the game lands on nothing meanwhile). Needs a CanvasGroup
// on the same object.
#pragma once
#include "engine/core/Component.h"

namespace game {

class FadeInChoices : public engine::Component {
 public:
  float durationSeconds = 0.6f;

  void OnEnable() override;
  void Update() override;

 private:
  float _elapsed = 0;
};

}  // namespace game
