// Design-data loader: any bytes as data/levels.json or data/config.json end as a loaded record or
// one DataError, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/core/SourceDir.h"
#include "fuzz/Quiet.h"
#include "game/core/DataError.h"
#include "game/core/GameSettings.h"
#include "game/level/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("splinter-fuzz-levels-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    game::LevelData::Load(file, std::filesystem::path(engine::SourceDir()) / "assets");
  } catch (const game::DataError&) {
  }
  try {
    game::GameSettings::Load(file);
  } catch (const game::DataError&) {
  }
  return 0;
}
