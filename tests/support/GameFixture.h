// The real play scene, headless, with a fixed seed, a pinned clock and a fresh profile.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/SceneManager.h"
#include "engine/core/SourceDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/GameStringConstants.h"
#include "game/level/LevelData.h"
#include "game/run/GamePlayManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/GameTemplates.h"
#include "game/scenes/HomeScene.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

inline std::filesystem::path SourceDir() { return engine::SourceDir(); }

// Loads data/ once per process.
inline void LoadDesignDataOnce() {
  // Set only after both loads succeed, so a load that throws is tried again by the next test. The
  // data outlives each test: a change made to it carries over to later tests in the same process.
  static bool loaded = false;
  if (loaded) return;
  game::GameSettings::Current() = game::GameSettings::Load(SourceDir() / "data" / "config.json");
  game::LevelData::Current() = game::LevelData::Load(SourceDir() / "data" / "levels.json", SourceDir() / "assets");
  loaded = true;
}

// A test's profile folder. The child of a "threadsafe" death test runs SetUp again in a process
// of its own and dies without TearDown, so its folder is named after the parent's, which
// removes it with its own (RemoveTestFolder).
inline std::filesystem::path TestFolder() {
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(test.begin(), test.end(), '/', '_');  // "Case/0" of a parameterised test: one folder
  std::filesystem::path own =
      std::filesystem::temp_directory_path() / ("splinter-test-" + std::to_string(::getpid()) + "-" + test);
  if (GTEST_FLAG_GET(internal_run_death_test).empty()) return own;
  return std::filesystem::temp_directory_path() /
         ("splinter-test-" + std::to_string(::getppid()) + "-" + test + "-child-" + std::to_string(::getpid()));
}

// Removes `folder` and what the children of its death tests left beside it.
inline void RemoveTestFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  const std::string children = folder.filename().string() + "-child-";
  for (const auto& entry : std::filesystem::directory_iterator(folder.parent_path(), ec))
    if (entry.path().filename().string().starts_with(children)) std::filesystem::remove_all(entry.path(), ec);
}

class ProfileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    profile = TestFolder();
    std::filesystem::remove_all(profile);
    engine::PlayerPrefs::Open(profile);
    game::GameManager::ResetRunState();
    game::GameStringConstants::Reset();
  }
  void TearDown() override {
    EngineTest::TearDown();
    game::GameTemplates::Reset();
    engine::PlayerPrefs::Close();
    RemoveTestFolder(profile);
  }
  std::filesystem::path profile;
};

class GameSceneTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    LoadDesignDataOnce();
  }
  // Loads the play scene and runs its first frame.
  void StartGame(game::GameSceneOptions options = {}) {
    // Scenes are loaded by name, so both are registered first; the home scene is included so that
    // a test can switch to it later.
    game::RegisterHomeScene();
    game::RegisterGameScene(options);
    engine::SceneManager::LoadScene("GameScene");
    Frames(1);
  }
};

}  // namespace testing_support
