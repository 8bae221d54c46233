// A headless engine per test, with a fixed seed and a pinned wall clock.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"

namespace testing_support {

// The process settings a test fixes for the engine's life: the seed, and the wall clock
// pinned to one moment. Everything else the engine owns and drops with itself.
struct TestProcessSettings {
  TestProcessSettings() {
    engine::Rng::SetProcessSeed(1234);
    engine::WallClock::Set(engine::WallClock::FromUnixSeconds(1'800'000'000));
  }
  ~TestProcessSettings() {
    engine::WallClock::UseSystemClock();
    engine::Rng::SetProcessSeed(std::nullopt);
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { eng = std::make_unique<engine::Engine>(engine::EngineConfig{}); }
  void TearDown() override { eng.reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng->Frame();
  }
  // Runs frames until game time reaches `seconds` from now.
  void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0))); }
  engine::World& world() { return eng->world(); }

  TestProcessSettings settings;
  std::unique_ptr<engine::Engine> eng;
};

}  // namespace testing_support
