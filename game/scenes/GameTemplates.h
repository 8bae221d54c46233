// The play scene's templates, built once per process from the design data: log templates,
// bosses, knives, pickups, icons and particle effects. Built once so that changes the game makes
// to them (boss layouts, burst textures) last for the whole launch.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Prefab.h"
#include "game/level/Bosses.h"
#include "game/level/LevelData.h"
#include "game/level/LogTemplate.h"

namespace game {

struct GameTemplates {
  std::vector<std::shared_ptr<LogTemplate>> logs;
  std::vector<Bosses> bosses;
  std::vector<engine::Prefab> knives;  // one per knife skin; 0 is the default
  engine::Prefab apple, key, life;
  engine::Prefab knifeIcon, keyIcon;
  // One burst effect shared by every ordinary log, so a late-stage log bursts with the last
  // skin chosen.
  std::shared_ptr<BurstTemplate> woodSplat;
  std::shared_ptr<BurstTemplate> hit, splash;

  // World sizes the art is drawn at.
  static constexpr float kLogPixelsPerUnit = 100;
  // A knife is drawn at a size that matches the log's: after sticking (0.65 of the log's scale)
  // it is as tall as a waiting knife (a tenth of the screen height).
  static constexpr float kKnifePixelsPerUnit = 183;
  static constexpr int kKnifeSkins = 16;

  static GameTemplates& Get();  // builds on first use, from LevelData::Current()
  static void Reset();          // before the engine goes away
};

}  // namespace game
