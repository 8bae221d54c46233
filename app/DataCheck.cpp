#include "app/DataCheck.h"

#include <set>

#include "engine/render/SpriteAssets.h"
#include "game/level/LevelData.h"

namespace app {

namespace fs = std::filesystem;

std::vector<std::string> CheckPictures(const fs::path& assets, const game::LevelData& data) {
  std::set<std::string> paths(data.backgrounds.begin(), data.backgrounds.end());
  for (const game::LogRecord& log : data.circlePrefabs) paths.insert(log.picture);
  for (const game::BossRecord& boss : data.BossPrefabs) {
    paths.insert(boss.picture);
    for (const char* part : {"/2", "/3", "/4"}) paths.insert("Sprites/Boses/" + boss.Bossname + part);
  }
  // The scenes name their pictures in code; every picture file there is checked, so a knife
  // skin or a button is as checked as a log.
  std::error_code ec;
  for (fs::recursive_directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& file = it->path();
    if (file.extension() != ".svg" && file.extension() != ".png") continue;
    paths.insert(file.lexically_relative(assets).replace_extension().generic_string());
  }
  std::vector<std::string> problems;
  if (ec) problems.push_back(assets.string() + ": cannot be listed: " + ec.message());
  for (const std::string& path : paths)
    if (std::string problem = engine::SpriteAssets::Check(assets, path); !problem.empty())
      problems.push_back("picture \"" + path + "\": " + problem);
  return problems;
}

}  // namespace app
