// Turns its own object forever, one eased step after another, the way a log turns.
#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/tween/Curve.h"

namespace game {

class Rotator : public engine::Component {
 public:
  float time = 0;  // seconds per step
  float z = 0;     // degrees per step, counter-clockwise positive; taken the shorter way
  std::optional<engine::Curve> curve;

  void Start() override { Step(); }

 private:
  // The next step starts when this one completes; the tweens end with the object.
  void Step();
};

}  // namespace game
