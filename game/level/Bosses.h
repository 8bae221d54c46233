// A boss: its name (which names its picture folder) and its log template.
#pragma once
#include <memory>
#include <string>

namespace game {

struct LogTemplate;

// Every fifth stage is a boss log.
inline constexpr int kBossStageEvery = 5;
constexpr bool IsBossStage(int stage) { return stage % kBossStageEvery == 0; }

struct Bosses {
  std::string Bossname;
  std::shared_ptr<LogTemplate> BossPrefab;
};

}  // namespace game
