// Builds the play scene "GameScene" (build index 1).
#pragma once

namespace game {

struct GameSceneOptions {
  bool autoplay = false;
  int startStage = 0;  // 0: a normal run from stage 1
};

void RegisterGameScene(const GameSceneOptions& options);
void BuildGameScene(const GameSceneOptions& options);

}  // namespace game
