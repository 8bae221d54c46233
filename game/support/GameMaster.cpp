/*
 * Keeps the first GameMaster alive across scene loads and has later copies destroyed at once.
 */
#include "game/support/GameMaster.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/core/Singleton.h"

namespace game {

void GameMaster::Awake() {
  if (ClaimInstance(instance, this, LaterCopy::DestroyImmediately)) engine::DontDestroyOnLoad(&gameObject());
}

}  // namespace game
