// Builds the home scene "HomeScene" (build index 0): the home screen, the knife shop, settings and the rate prompt.
#pragma once

namespace game {

void RegisterHomeScene();

}  // namespace game
