// A small scene that shows the engine at work until the game's own scenes exist.
#pragma once

namespace app {

void RegisterPlaceholderScene();

}  // namespace app
