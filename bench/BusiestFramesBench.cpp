// The game's busiest real frames against a bare Box2D 2.4 program stepping the same bodies.
// A seeded autoplay run (seed 7, headless, as `splinter --headless --autoplay --seed 7` plays
// it) is played to one of three moments:
//  - boss_shatter: a boss log of stage 10 or later bursts: the frame its last knife sticks
//    and the 1.5 s of flung knives and pickups after it;
//  - late_knives: the last 5 s before the first ordinary log of stage 45 or later bursts, the
//    log turning with its stuck knives while the bot throws;
//  - reward_boxes: the first 2 s of the first reward-box screen, the bot opening boxes.
// The stretch's steps are recorded once (bench/BareReplay.h); then each iteration plays it in
// the game afresh (played up to the moment untimed) and right after it replays the recording
// on a bare b2World, so the pair shares the machine's load. Reported, as medians over the
// iterations: `frame_us` the game's frame (wall time: it includes waiting for the disk, as
// profile writes commit), `frame_cpu_us` its CPU time, `bare_us` the bare program's frame (CPU
// time), `ratio` the game's CPU time over the bare program's (each pair's own), `box2d_us`
// Box2D's own step inside the game's frame (its profile), the most bodies the game's world
// held, the mean contacts of each world, and the steps after which the two held different
// numbers of bodies (0 when the bare program followed the game).
//   splinter_bench --benchmark_filter=BusiestFrames
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BareReplay.h"
#include "bench/GameSession.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics2D.h"
#include "game/core/GameManager.h"
#include "game/level/Circle.h"
#include "game/meta/RewardBoxPanel.h"
#include "game/run/GamePlayManager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kGiveUpFrames = 200'000;

struct Moment {
  // True after the frame that begins the moment.
  std::function<bool()> begins;
  int framesBefore;  // the stretch starts this many frames before that frame
  int frames;        // and is this long
};

game::Circle* CurrentLog() {
  game::GamePlayManager* gm = game::GamePlayManager::instance.get();
  return gm ? gm->currentCircle.get() : nullptr;
}

bool Bursting(bool boss, int fromStage) {
  game::Circle* log = CurrentLog();
  return log && log->shattering() && log->isBoss == boss && game::GameManager::Stage() >= fromStage;
}

Moment MomentOf(int which) {
  switch (which) {
    case 0:
      return {[] { return Bursting(true, 10); }, 0, 91};
    case 1:
      return {[] { return Bursting(false, 45); }, 300, 300};
    default:
      return {[] {
                game::RewardBoxPanel* panel = game::RewardBoxPanel::intance.get();
                return panel && panel->rewardPanel && panel->rewardPanel->activeInHierarchy();
              },
              0, 120};
  }
}

std::unique_ptr<bench::GameSession> NewRun() {
  auto session = std::make_unique<bench::GameSession>(game::GameSceneOptions{.autoplay = true}, 7);
  engine::SceneManager::LoadScene("GameScene");
  return session;
}

// The index of the frame that begins the moment, -1 if no run gets there.
long FindMoment(const Moment& moment) {
  auto session = NewRun();
  for (long frame = 0; frame < kGiveUpFrames; ++frame) {
    session->engine().Frame();
    if (moment.begins()) return frame;
  }
  return -1;
}

// This thread's CPU seconds: the game's frames also wait for the disk (profile writes), which
// the bare program never does.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Took {
  double wall = 0, cpu = 0;
};

// Kept apart so a profiler can take the timed frames alone (callgrind --toggle-collect).
[[gnu::noinline]] Took TimedGameFrames(bench::GameSession& session, int frames, double* box2dMs) {
  const b2World& world = session.engine().physics().world();
  const auto start = Clock::now();
  const double cpu = ThreadCpuSeconds();
  for (int i = 0; i < frames; ++i) {
    session.engine().Frame();
    *box2dMs += static_cast<double>(world.GetProfile().step);
  }
  return {std::chrono::duration<double>(Clock::now() - start).count(), ThreadCpuSeconds() - cpu};
}

[[gnu::noinline]] Took TimedBareFrames(bench::BareReplay& bare) {
  const auto start = Clock::now();
  const double cpu = ThreadCpuSeconds();
  for (size_t i = 1; i < bare.FrameCount(); ++i) bare.Frame(i);
  return {std::chrono::duration<double>(Clock::now() - start).count(), ThreadCpuSeconds() - cpu};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Argument: the moment (0 boss_shatter, 1 late_knives, 2 reward_boxes).
void BM_BusiestFrames(benchmark::State& state) {
  const Moment moment = MomentOf(static_cast<int>(state.range(0)));
  const long found = FindMoment(moment);
  if (found < 0) {
    state.SkipWithError("the run never reached the moment");
    return;
  }
  const long first = found - moment.framesBefore;  // the stretch's first frame
  // The recording starts one step early: that step builds the bare world as the stretch finds it.
  bench::Replay replay;
  int endStage = 0, endBodies = 0;  // where the recorded run ended up, to check the others against
  {
    auto session = NewRun();
    session->Frames(static_cast<int>(first - 1));
    bench::ReplayRecorder recorder(session->engine().physics());
    session->Frames(1 + moment.frames);
    replay = recorder.Take();
    endStage = game::GameManager::Stage();
    endBodies = session->engine().physics().BodyCount();
  }
  std::vector<double> game, gameCpu, bare, ratio, box2d;
  for (auto _ : state) {
    auto session = NewRun();
    session->Frames(static_cast<int>(first));
    double box2dMs = 0;
    const Took g = TimedGameFrames(*session, moment.frames, &box2dMs);
    if (game::GameManager::Stage() != endStage || session->engine().physics().BodyCount() != endBodies) {
      state.SkipWithError("a run took another path than the recorded one");
      break;
    }
    session.reset();
    bench::BareReplay program(replay);
    const Took b = TimedBareFrames(program);
    state.SetIterationTime(g.wall);
    game.push_back(g.wall * 1e6 / moment.frames);
    gameCpu.push_back(g.cpu * 1e6 / moment.frames);
    bare.push_back(b.cpu * 1e6 / moment.frames);
    ratio.push_back(g.cpu / b.cpu);
    box2d.push_back(box2dMs * 1e3 / moment.frames);
  }
  state.counters["frame_us"] = Median(game);
  state.counters["frame_cpu_us"] = Median(gameCpu);
  state.counters["bare_us"] = Median(bare);
  state.counters["ratio"] = Median(ratio);
  state.counters["box2d_us"] = Median(box2d);
  state.counters["at_frame"] = static_cast<double>(first);
  const auto likeness = bench::BareReplay::Compare(replay);
  state.counters["bodies"] = *std::max_element(replay.bodies.begin(), replay.bodies.end());
  state.counters["contacts"] = likeness.gameContacts;
  state.counters["bare_contacts"] = likeness.bareContacts;
  state.counters["unlike_steps"] = likeness.unlikeSteps;
}
BENCHMARK(BM_BusiestFrames)
    ->ArgName("moment")
    ->DenseRange(0, 2)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
