/*
 * Repeats the same turn endlessly, each completed step starting the next.
 */
#include "game/level/Rotator.h"

#include "engine/core/Object.h"
#include "game/level/RotationVariation.h"

namespace game {

void Rotator::Step() {
  TurnStep(gameObject(), z, time, curve).OnComplete([this] { Step(); });
}

}  // namespace game
