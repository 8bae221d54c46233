// A headless run of the real game inside a benchmark: design data from data/, a fixed seed, a
// pinned wall clock, a scratch profile in the temp folder and both scenes registered, as the
// game's test fixture and the app set them up. One session at a time (the engine is global).
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/GameStringConstants.h"
#include "game/level/Circle.h"
#include "game/level/LevelVariation.h"
#include "game/meta/RewardBox.h"
#include "game/run/GamePlayManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/GameTemplates.h"
#include "game/scenes/HomeScene.h"
#include "tests/support/GameFixture.h"  // the design data, loaded once as the tests load it

namespace bench {

using testing_support::LoadDesignDataOnce;
using testing_support::SourceDir;

class GameSession {
 public:
  explicit GameSession(game::GameSceneOptions options = {}, uint64_t seed = 7) {
    static int sessions = 0;
    LoadDesignDataOnce();
    _profile = std::filesystem::temp_directory_path() /
               ("splinter-bench-" + std::to_string(::getpid()) + "-" + std::to_string(sessions++));
    std::error_code ec;
    std::filesystem::remove_all(_profile, ec);
    engine::Rng::SetProcessSeed(seed);
    engine::Random::Reset();
    // The game's own generators live for the process; started afresh, every session with the
    // same seed plays the same run.
    game::Circle::_rnd() = engine::Rng("Circle");
    game::LevelVariation::_rnd() = engine::Rng("LevelVariation");
    game::GamePlayManager::_rnd() = engine::Rng("GamePlayManager");
    game::RewardBox::drawsMade = 0;
    _engine = std::make_unique<engine::Engine>(engine::EngineConfig{});
    engine::WallClock::Set(engine::WallClock::FromUnixSeconds(1'800'000'000));
    engine::PlayerPrefs::Open(_profile);
    game::GameManager::ResetRunState();
    game::GameStringConstants::Reset();
    game::GameStringConstants::livesCount = game::GameSettings::Current().livesCount;
    game::RegisterHomeScene();
    game::RegisterGameScene(options);
  }
  ~GameSession() {
    _engine->world().DestroyAll();
    game::GameTemplates::Reset();
    _engine.reset();
    engine::PlayerPrefs::Close();
    engine::WallClock::UseSystemClock();
    engine::Rng::SetProcessSeed(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(_profile, ec);
  }
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::Engine& engine() { return *_engine; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) _engine->Frame();
  }

 private:
  std::filesystem::path _profile;
  std::unique_ptr<engine::Engine> _engine;
};

}  // namespace bench
