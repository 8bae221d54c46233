/*
 * Creates the persistent GameMaster from the controller's template when none exists yet, and logs
 * when the application pauses or resumes.
 */
#include "game/support/BaseController.h"

#include <spdlog/spdlog.h>

#include "engine/core/World.h"
#include "game/support/GameMaster.h"

namespace game {

void BaseController::Awake() {
  if (!GameMaster::instance && gameMaster) engine::Instantiate(gameMaster);
}

void BaseController::OnApplicationPause(bool paused) { spdlog::info("Application paused: {}", paused); }

}  // namespace game
