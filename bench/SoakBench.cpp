// Memory over a long autoplay run of the play scene, in-process: the resident size, the heap in
// use and the live objects, bodies and tweens when a run first reaches stage 10 and when the
// same run reaches stage 100. The bot loses now and then; the scene restarts on stage 1 and the
// run counts from there, so `restarts` says how many runs ended before one got to stage 100.
// Headless, the silent audio backend keeps a record of every sound played, up to a cap, so the
// resident size climbs until the record is full; `*_sound_records` shows where it is.
// One iteration; well under a second (with seed 7 the second run reaches stage 100, at frame
// 64198).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "bench/GameSession.h"
#include "engine/audio/Audio.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameManager.h"

namespace {

constexpr int kFromStage = 10, kToStage = 100;
constexpr long kMaxFrames = 3'000'000;  // 14 hours of play: gives up if no run gets there

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// heapKb: bytes in use from malloc, small blocks and mapped large ones.
struct Sample {
  long frame = 0, rssKb = 0, heapKb = 0, objects = 0, bodies = 0, tweens = 0;
  long soundRecords = 0;  // sounds the silent backend keeps a record of
};

Sample Take(engine::Engine& eng) {
  const struct mallinfo2 heap = mallinfo2();
  Sample s;
  s.frame = static_cast<long>(engine::Time::frameCount());
  s.rssKb = ResidentKb();
  s.heapKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
  s.objects = static_cast<long>(eng.world().ObjectCount());
  s.bodies = eng.physics().BodyCount();
  s.tweens = static_cast<long>(eng.tweens().ActiveCount());
  s.soundRecords = static_cast<long>(eng.audio().Recorded().size());
  return s;
}

void Report(benchmark::State& state, const char* name, const Sample& s) {
  const std::string n(name);
  state.counters[n + "_frame"] = static_cast<double>(s.frame);
  state.counters[n + "_rss_kb"] = static_cast<double>(s.rssKb);
  state.counters[n + "_heap_kb"] = static_cast<double>(s.heapKb);
  state.counters[n + "_objects"] = static_cast<double>(s.objects);
  state.counters[n + "_bodies"] = static_cast<double>(s.bodies);
  state.counters[n + "_tweens"] = static_cast<double>(s.tweens);
  state.counters[n + "_sound_records"] = static_cast<double>(s.soundRecords);
}

void BM_SoakStage10To100(benchmark::State& state) {
  for (auto _ : state) {
    bench::GameSession session({.autoplay = true}, 7);
    engine::SceneManager::LoadScene("GameScene");
    Sample first10, run10, run100;
    bool seen10 = false, reached = false;
    int restarts = 0, lastStage = 0, best = 0;
    for (long frame = 0; frame < kMaxFrames && !reached; ++frame) {
      session.engine().Frame();
      const int stage = game::GameManager::Stage();
      if (stage < lastStage) ++restarts;
      if (stage == kFromStage && lastStage != kFromStage) {
        run10 = Take(session.engine());
        if (!seen10) first10 = run10;
        seen10 = true;
      }
      if (stage == kToStage) {
        run100 = Take(session.engine());
        reached = true;
      }
      best = std::max(best, stage);
      lastStage = stage;
    }
    if (!reached) state.SkipWithError("no run reached stage 100");
    Report(state, "first_s10", first10);
    Report(state, "s10", run10);
    Report(state, "s100", run100);
    state.counters["growth_rss_kb"] = static_cast<double>(run100.rssKb - run10.rssKb);
    state.counters["growth_heap_kb"] = static_cast<double>(run100.heapKb - run10.heapKb);
    state.counters["restarts"] = restarts;
    state.counters["best_stage"] = best;
  }
}
BENCHMARK(BM_SoakStage10To100)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
