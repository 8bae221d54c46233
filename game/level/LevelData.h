// The design data of the play scene, from data/levels.json: log templates, bosses, the curve
// sets, sizes and backgrounds. Validated when loaded.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/tween/Curve.h"
#include "game/level/LevelVariation.h"
#include "game/level/RotationVariation.h"

namespace game {
class DataFile;
}

namespace game {

struct LogRecord {
  std::string name;
  std::string picture;  // the template's own picture
  int totalKnife = 5;
  std::vector<LevelVariation> RandomLevels;
  std::vector<RotationVariation> RandomRotation;
};

struct BossRecord {
  std::string Bossname;
  std::string picture;
};

struct LevelData {
  float circleWidthByScreen = 0.5f;
  float knifeHeightByScreen = 0.1f;
  std::vector<std::string> backgrounds;
  std::vector<engine::Curve> Curves;
  std::vector<engine::Curve> LightCurves;
  std::vector<LogRecord> circlePrefabs;
  std::vector<BossRecord> BossPrefabs;

  static constexpr int kMinTemplates = 49;
  static constexpr int kSkinCount = 7;  // Sprites/0 ... Sprites/6

  // Throws DataError naming the file, the entry and the field. `assetsDir` is used to check that
  // every picture exists; pass an empty path to skip that check.
  static LevelData Load(const std::filesystem::path& file, const std::filesystem::path& assetsDir);
  // The same from a file already read and parsed (a start-up that spreads its work over several
  // passes reads the file in one and this in the next).
  static LevelData From(const DataFile& file, const std::filesystem::path& assetsDir);
  static LevelData& Current();
};

}  // namespace game
