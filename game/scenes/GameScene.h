// Builds the play scene "GameScene" (build index 1).
#pragma once

namespace game {

struct GameSceneOptions {
  bool autoplay = false;
  int startStage = 0;             // 0: a normal run from stage 1
  bool autoplayGoesHome = false;  // after a game over the bot goes home instead of restarting
  float autoplayMiss = 0;         // share of the bot's throws made without looking
};

void RegisterGameScene(const GameSceneOptions& options);
void BuildGameScene(const GameSceneOptions& options);

}  // namespace game
