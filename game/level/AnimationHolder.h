// Holds the curve sets that rotation steps are drawn from.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Curve.h"

namespace game {

class AnimationHolder : public engine::Component {
 public:
  std::vector<engine::Curve> Curves;       // normal steps
  std::vector<engine::Curve> LightCurves;  // light steps
  static inline engine::Ref<AnimationHolder> instance;

  void Awake() override;
};

}  // namespace game
