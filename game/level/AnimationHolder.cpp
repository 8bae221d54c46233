/*
 * Registers the first holder as the shared instance; a later copy is removed at the end of the
 * frame.
 */
#include "game/level/AnimationHolder.h"

#include "engine/core/World.h"
#include "game/core/Singleton.h"

namespace game {

void AnimationHolder::Awake() { ClaimInstance(instance, this, LaterCopy::DestroyAtEndOfFrame); }

}  // namespace game
