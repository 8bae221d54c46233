// Cost of a headless play-scene frame while a log holding 12 knives and three pickups (an apple,
// a key and an extra life) shatters: from the frame the last knife sticks (its handler runs in
// that frame, as it does from the contact callback) through the flung knives and pickups
// falling, up to the frame before the next stage is built 1.52 s later.
// Each iteration builds the real scene afresh outside the timing and plays one shatter untimed
// first, so the timed one is a later stage's, as in a run; the first one of a launch is slower
// (its profile writes are the first since the profile was opened) and is reported apart.
// Times are wall time, as the profile writes wait for the disk: `frame` is the mean per frame,
// `peak_us` the mean of each iteration's slowest frame, `stick_us` the last knife's handler.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/GameSession.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameManager.h"
#include "game/knife/Knife.h"
#include "game/level/Circle.h"
#include "game/run/GamePlayManager.h"

namespace {

using clock_type = std::chrono::steady_clock;
using game::Circle;
using game::GamePlayManager;
using game::Knife;

constexpr int kKnives = 12;
// NextLevel runs 1.52 s after the last knife; the frames before it are the shatter.
constexpr int kShatterFrames = 91;
constexpr int kScaleInFrames = 30;

double Seconds(clock_type::time_point from, clock_type::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void StickKnife(Circle& log, int slot) {
  engine::Object* knife = engine::Instantiate(GamePlayManager::instance->knifePrefab, &log.gameObject());
  Circle::setPosInCircle(log, *knife, 30.0f * static_cast<float>(slot), 0.12f, 90.0f);
  knife->GetComponent<Knife>()->isFire = true;
  log.OnKnifeStuck(knife->GetComponent<Knife>());
}

// Empties the current log, then fills it with 11 knives evenly round its rim and three pickups
// between them, and lets the hit effects die down.
Circle& FillLog(bench::GameSession& session) {
  GamePlayManager& gm = *GamePlayManager::instance;
  Circle& log = *gm.currentCircle;
  engine::Object& wood = log.gameObject();
  for (engine::Object* child : wood.children()) engine::DestroyImmediate(child);
  log.totalKnife = kKnives;
  const engine::Prefab* pickups[] = {&gm.ApplePrefab, &gm.MoneyPrefab, &gm.AdditionalLifePrefab};
  for (int i = 0; i < 3; ++i) {
    engine::Object* pickup = engine::Instantiate(*pickups[i], &wood);
    Circle::setPosInCircle(log, *pickup, 15.0f + 120.0f * static_cast<float>(i), 0.25f, -90.0f);
  }
  for (int i = 0; i < kKnives - 1; ++i) StickKnife(log, i);
  session.Frames(60);
  return log;
}

struct ShatterTimes {
  double total = 0, peak = 0, stick = 0;
};

// The last knife and the frames of the shatter.
ShatterTimes Shatter(bench::GameSession& session, Circle& log) {
  ShatterTimes t;
  const auto start = clock_type::now();
  StickKnife(log, kKnives - 1);
  t.stick = Seconds(start, clock_type::now());
  auto last = start;  // the first frame includes the handler
  for (int i = 0; i < kShatterFrames; ++i) {
    session.engine().Frame();
    const auto now = clock_type::now();
    t.peak = std::max(t.peak, Seconds(last, now));
    last = now;
  }
  t.total = Seconds(start, last);
  return t;
}

void BM_GameSceneShatterFrame(benchmark::State& state) {
  std::unique_ptr<bench::GameSession> session;
  ShatterTimes sum, firstSum;
  int stagesAdvanced = 0, bodies = 0, objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    session.reset();
    session = std::make_unique<bench::GameSession>();
    engine::SceneManager::LoadScene("GameScene");
    session->Frames(kScaleInFrames);
    const ShatterTimes first = Shatter(*session, FillLog(*session));
    firstSum = {firstSum.total + first.total, firstSum.peak + first.peak, firstSum.stick + first.stick};
    session->Frames(1 + kScaleInFrames);  // the next stage's log is built and scales in
    Circle& log = FillLog(*session);
    const int stage = game::GameManager::Stage();
    state.ResumeTiming();
    const ShatterTimes t = Shatter(*session, log);
    state.PauseTiming();
    sum = {sum.total + t.total, sum.peak + t.peak, sum.stick + t.stick};
    stagesAdvanced = game::GameManager::Stage() - stage + 1;  // the untimed shatter's stage too
    bodies = session->engine().physics().BodyCount();
    objects = static_cast<int>(session->engine().world().ObjectCount());
    state.ResumeTiming();
  }
  session.reset();
  const double n = static_cast<double>(state.iterations());
  state.counters["frame"] =
      benchmark::Counter(kShatterFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_us"] = sum.peak / n * 1e6;
  state.counters["stick_us"] = sum.stick / n * 1e6;
  state.counters["first_frame_us"] = firstSum.total / n / kShatterFrames * 1e6;
  state.counters["first_peak_us"] = firstSum.peak / n * 1e6;
  state.counters["first_stick_us"] = firstSum.stick / n * 1e6;
  // 1: only the untimed shatter moved the run on; the timed window ends before the next stage.
  state.counters["stagesAdvanced"] = stagesAdvanced;
  state.counters["bodies"] = bodies;
  state.counters["objects"] = objects;
}
BENCHMARK(BM_GameSceneShatterFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
