/*
 * Builds a small picture tree with known faults in a temporary folder, runs CheckPictures on it
 * with matching level data, and compares the problems reported with an exact, ordered list.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/DataCheck.h"
#include "game/level/LevelData.h"

namespace {

namespace fs = std::filesystem;

// Every picture the data names and every picture file is loaded; each bad one is named once.
TEST(DataCheckTest, EveryBadPictureIsNamedWhetherTheDataOrOnlyAFileNamesIt) {
  // The process id keeps simultaneous runs apart; clearing the folder first removes what a stopped
  // run with the same id may have left.
  const fs::path assets = fs::temp_directory_path() / ("splinter-data-check-" + std::to_string(::getpid()));
  fs::remove_all(assets);
  fs::create_directories(assets / "Sprites" / "UI" / "button.svg");  // a folder named like a picture
  const std::string good =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";
  std::ofstream(assets / "Sprites" / "good.svg") << good;
  std::ofstream(assets / "Sprites" / "huge.svg") << R"(<svg width="1e38" height="8"></svg>)";
  fs::create_directories(assets / "Sprites" / "Knives");
  std::ofstream(assets / "Sprites" / "Knives" / "0.svg") << "";
  game::LevelData data;
  // Names carry no .svg ending. "gone" is known only from the data, Knives/0 and UI/button only
  // from disk, and "huge" from both, yet it must be reported once.
  data.backgrounds = {"Sprites/good", "Sprites/huge", "Sprites/gone"};
  const std::vector<std::string> problems = app::CheckPictures(assets, data);
  // In byte order, where capitals sort before small letters: Knives, UI, gone, huge.
  const std::pair<const char*, const char*> expected[] = {
      {"picture \"Sprites/Knives/0\"", "has no usable width/height"},
      {"picture \"Sprites/UI/button\"", "is not a file"},
      {"picture \"Sprites/gone\"", "not found"},
      {"picture \"Sprites/huge\"", "1e+38 x 8 points"},
  };
  // Must stop the test on a mismatch, because the loop indexes expected by the position in
  // problems.
  ASSERT_EQ(problems.size(), std::size(expected)) << ::testing::PrintToString(problems);
  for (size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].rfind(expected[i].first, 0), 0u) << problems[i];
    EXPECT_NE(problems[i].find(expected[i].second), std::string::npos) << problems[i];
  }
  fs::remove_all(assets);
}

}  // namespace
