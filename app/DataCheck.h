// --check-data's art check: every picture the design data names and every picture file in
// assets/ is loaded and drawn the way the game does.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace game {
struct LevelData;
}

namespace app {

// One line per bad picture, naming its file; empty when all are good.
std::vector<std::string> CheckPictures(const std::filesystem::path& assets, const game::LevelData& data);

}  // namespace app
