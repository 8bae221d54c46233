// The game's entries in --dump-state: every profile and run value keyed by its member's name,
// and the current log.
#pragma once

namespace app {

void RegisterGameStateDump();

}  // namespace app
