/*
 * Starts one eased turn and returns its tween, so callers can chain the next; a z of 270 turns by
 * -90.
 */
#include "game/level/RotationVariation.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

engine::Tween TurnStep(engine::Object& target, float z, float timeSeconds, const std::optional<engine::Curve>& curve) {
  target.localRotation = engine::Repeat360(target.localRotation);
  engine::Tween turn = engine::RotateBy(&target, engine::ShorterWay(z), timeSeconds);
  if (curve) turn.SetEase(*curve);
  return turn;
}

}  // namespace game
