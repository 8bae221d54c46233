// A boss: its name (which names its picture folder) and its log template.
#pragma once
#include <memory>
#include <string>

namespace game {

struct LogTemplate;

struct Bosses {
  std::string Bossname;
  std::shared_ptr<LogTemplate> BossPrefab;
};

}  // namespace game
