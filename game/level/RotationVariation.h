// One rotation step of a log: a turn of `z` degrees over `time` seconds shaped by `curve`.
#pragma once
#include <optional>

#include "engine/tween/Curve.h"

namespace game {

struct RotationVariation {
  float time = 0;
  float z = 0;  // degrees, counter-clockwise positive; taken the shorter way
  std::optional<engine::Curve> curve;
};

}  // namespace game
