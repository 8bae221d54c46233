// The game's singletons claim a static handle when their object is created; a later copy removes
// its own object (at once or at the end of the frame) and leaves the first one in charge.
#pragma once
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace game {

enum class LaterCopy { DestroyAtEndOfFrame, DestroyImmediately };

// Returns true when `self` became the instance.
template <class T>
bool ClaimInstance(engine::Ref<T>& instance, T* self, LaterCopy later) {
  if (instance && instance.get() != self) {
    if (later == LaterCopy::DestroyImmediately) {
      engine::DestroyImmediate(&self->gameObject());
    } else {
      engine::Destroy(&self->gameObject());
    }
    return false;
  }
  instance = self;
  return true;
}

}  // namespace game
