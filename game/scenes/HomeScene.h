// Builds the home scene "HomeScene" (build index 0): the title, the best score and the play button.
#pragma once

namespace game {

void RegisterHomeScene();

}  // namespace game
