// The real play scene, headless, with a fixed seed, a pinned clock and a fresh profile.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/SceneManager.h"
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

inline std::filesystem::path SourceDir() { return SPLINTER_SOURCE_DIR; }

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

class ProfileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id keeps test processes running side by side out of each other's folders.
    profile =
        std::filesystem::temp_directory_path() / ("splinter-test-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(profile);
    engine::PlayerPrefs::Open(profile);
    game::GameManager::ResetRunState();
    game::GameStringConstants::Reset();
  }
  void TearDown() override {
    // The engine goes first, while preferences are still open for anything that uses them as it is
    // destroyed. The folder is removed only after they are closed.
    EngineTest::TearDown();
    game::GameTemplates::Reset();
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(profile);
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
