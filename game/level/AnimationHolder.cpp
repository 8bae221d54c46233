#include "game/level/AnimationHolder.h"

#include "engine/core/World.h"

namespace game {

void AnimationHolder::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
}

}  // namespace game
