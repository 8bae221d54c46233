#include "game/support/GameMaster.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

void GameMaster::Awake() {
  if (instance && instance.get() != this) {
    engine::DestroyImmediate(&gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(&gameObject());
}

}  // namespace game
