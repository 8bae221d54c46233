// The in-process parts of the game's start-up, to show where bench/launch.sh's time goes:
// reading the design data, laying out the sound bank (clip lengths only: samples are made when a
// sound device first plays them), building the home scene and drawing its first frame (every
// picture rasterised for the first time, off-screen in software). The window and the sound
// device are left out: bench/launch.sh measures them with the real binary under a display. Run
// alone (--benchmark_filter=Launch) so that the sound bank is still unmade when `soundbank_ms`
// is taken.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/GameSession.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "game/support/SoundBank.h"

namespace {

using clock_type = std::chrono::steady_clock;

double Millis(clock_type::time_point from, clock_type::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_LaunchDesignData(benchmark::State& state) {
  const auto dir = bench::SourceDir();
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::GameSettings::Load(dir / "data" / "config.json"));
    benchmark::DoNotOptimize(game::LevelData::Load(dir / "data" / "levels.json", dir / "assets"));
  }
}
BENCHMARK(BM_LaunchDesignData)->Unit(benchmark::kMillisecond);

// The home scene built (its first frame) and drawn once, on a fresh engine each time, so every
// picture is rasterised anew. The sound bank, laid out once per launch, is timed before the loop.
void BM_LaunchHomeSceneFirstFrame(benchmark::State& state) {
  bench::LoadDesignDataOnce();
  // Benchmark calls this function several times; only the first call makes the bank.
  static const double bankMs = [] {
    const auto start = clock_type::now();
    game::SoundBank::Load();
    return Millis(start, clock_type::now());
  }();
  double buildMs = 0, drawMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<bench::GameSession>();
    state.ResumeTiming();
    const auto start = clock_type::now();
    engine::SceneManager::LoadScene("HomeScene");
    session->engine().Step();
    const auto built = clock_type::now();
    benchmark::DoNotOptimize(session->engine().graphics().RenderOffscreen());
    const auto drawn = clock_type::now();
    buildMs += Millis(start, built);
    drawMs += Millis(built, drawn);
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["soundbank_ms"] = bankMs;
  state.counters["build_ms"] = buildMs / n;
  state.counters["draw_ms"] = drawMs / n;
}
BENCHMARK(BM_LaunchHomeSceneFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
