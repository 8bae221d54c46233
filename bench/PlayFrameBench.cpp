// The play scene's own frames, headless, against fixed anchors:
//  - an idle play frame: the first stage's log turning, nobody throwing;
//  - ten minutes of autoplay (36,000 frames, seed 7), the headless run of bench/soak.sh without
//    the process's launch.
// `vs_0c0cc47` divides each (CPU time) by the same benchmark's figure at commit 0c0cc47 (measured on the
// development machine, kFigures below), so a regression of the per-frame cost shows as > 1.
//   splinter_bench --benchmark_filter='IdlePlayFrame|TenMinutesOfPlay'
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/GameSession.h"
#include "engine/core/SceneManager.h"

namespace {

// CPU time of these benchmarks built at commit 0c0cc47 (Release), on the 15-core development
// machine at load 30-35, run in turn with the current code's (2027-01-02).
constexpr double kIdleFrameAt0c0cc47Us = 1.73;
constexpr double kTenMinutesAt0c0cc47S = 0.312;

void BM_IdlePlayFrame(benchmark::State& state) {
  bench::GameSession session;
  engine::SceneManager::LoadScene("GameScene");
  session.Frames(120);  // the log has scaled in and turns
  for (auto _ : state) session.engine().Frame();
  state.counters["vs_0c0cc47"] = benchmark::Counter(
      kIdleFrameAt0c0cc47Us * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdlePlayFrame)->Unit(benchmark::kMicrosecond);

void BM_TenMinutesOfPlay(benchmark::State& state) {
  for (auto _ : state) {
    bench::GameSession session({.autoplay = true}, 7);
    engine::SceneManager::LoadScene("GameScene");
    session.Frames(36'000);
  }
  state.counters["vs_0c0cc47"] = benchmark::Counter(
      kTenMinutesAt0c0cc47S, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TenMinutesOfPlay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
