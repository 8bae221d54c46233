// One rotation step of a log: a turn of `z` degrees over `time` seconds shaped by `curve`.
#pragma once
#include <optional>

#include "engine/tween/Curve.h"
#include "engine/tween/Tween.h"

namespace engine {
class Object;
}

namespace game {

struct RotationVariation {
  float time = 0;
  float z = 0;  // degrees, counter-clockwise positive; taken the shorter way
  std::optional<engine::Curve> curve;
};

// Starts one step on `target`: its angle is brought into 0..360, then it turns by `z` degrees
// the shorter way over `timeSeconds`, shaped by `curve` (the tweens' default ease without one).
engine::Tween TurnStep(engine::Object& target, float z, float timeSeconds, const std::optional<engine::Curve>& curve);

}  // namespace game
