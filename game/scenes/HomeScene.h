// Builds the home scene "HomeScene" (build index 0): the home screen, the knife shop, settings and the rate prompt.
#pragma once

namespace game {

struct HomeSceneOptions {
  bool autoplay = false;  // the autoplay bot takes the gift and presses PLAY
};

void RegisterHomeScene(const HomeSceneOptions& options = {});

}  // namespace game
