// Cost of 40 bodies through the engine against the same 40 bodies on a bare b2World (the knife
// rain of KnifeRain.h).
// Contacts make the scene chaotic, so each iteration replays the same 120 frames from a fresh
// scene (built and torn down outside the timing); `frame` reports the time per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "bench/KnifeRain.h"
#include "engine/Engine.h"
#include "engine/physics/Physics2D.h"

namespace {

constexpr int kFramesPerRun = 120;

void ReportPerFrame(benchmark::State& state) {
  state.counters["frame"] =
      benchmark::Counter(kFramesPerRun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EngineFrame40Bodies(benchmark::State& state) {
  std::optional<engine::Engine> eng;
  for (auto _ : state) {
    state.PauseTiming();
    eng.reset();
    eng.emplace();
    bench::BuildEngineRain();
    state.ResumeTiming();
    for (int i = 0; i < kFramesPerRun; ++i) eng->Frame();
  }
  state.counters["bodies"] = eng->physics().BodyCount();
  ReportPerFrame(state);
}
BENCHMARK(BM_EngineFrame40Bodies)->Unit(benchmark::kMillisecond);

void BM_BareBox2DStep40Bodies(benchmark::State& state) {
  std::unique_ptr<bench::BareRain> scene;
  for (auto _ : state) {
    state.PauseTiming();
    scene.reset();
    scene = std::make_unique<bench::BareRain>();
    state.ResumeTiming();
    for (int i = 0; i < kFramesPerRun; ++i) scene->Frame();
  }
  state.counters["bodies"] = scene->BodyCount();
  ReportPerFrame(state);
}
BENCHMARK(BM_BareBox2DStep40Bodies)->Unit(benchmark::kMillisecond);

}  // namespace
