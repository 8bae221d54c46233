// The worst frame of the first seconds of play with no picture kept from an earlier launch (the
// raster cache off), every frame drawn off-screen as a window would draw it: with the pictures
// left to their first draw, against them made ahead while the home screen was up.
//   splinter_bench --benchmark_filter=FirstSecondsOfPlay
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "bench/GameSession.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/render/TextureCache.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHomeFrames = 120;      // two seconds on the home screen, paced as a window paces them
constexpr int kPlayFrames = 480;      // eight seconds of play
constexpr int kPacedPlayFrames = 60;  // the first second at 60 frames a second, the rest as fast as they go
constexpr auto kFrame = std::chrono::microseconds(16'667);

double DrawnFrameMs(bench::GameSession& session) {
  const auto start = Clock::now();
  session.engine().Frame();
  session.engine().graphics().RenderOffscreen();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Arguments: ahead 1 makes the pictures ahead, 0 leaves them to their first draw; home 1 plays
// after two seconds of the home screen, 0 launches straight into the play scene.
void BM_FirstSecondsOfPlayWorstFrame(benchmark::State& state) {
  const bool ahead = state.range(0) != 0;
  const bool home = state.range(1) != 0;
  double worst = 0, homeWorst = 0, median = 0, afterFirst = 0;
  int rasterised = 0, rasterisedAfterFirst = 0, worstFrame = 0;
  for (auto _ : state) {
    game::GameSceneOptions options;
    options.autoplay = true;
    bench::GameSession session(options, 3);
    engine::Graphics& graphics = session.engine().graphics();
    graphics.screenshotScale(1.6f);  // 720 x 1280, a phone's pixels
    graphics.prepareHeadless(ahead);
    if (home) engine::SceneManager::LoadScene("HomeScene");
    for (int i = 0; i < (home ? kHomeFrames : 0); ++i) {
      const auto start = Clock::now();
      homeWorst = std::max(homeWorst, DrawnFrameMs(session));
      std::this_thread::sleep_until(start + kFrame);
    }
    auto rasterisations = [&graphics] {
      return graphics.offscreenTextures() ? graphics.offscreenTextures()->rasterisations() : 0;
    };
    const int before = rasterisations();
    engine::SceneManager::LoadScene("GameScene");
    std::vector<double> frames;
    int afterFirstFrame = 0;
    for (int i = 0; i < kPlayFrames; ++i) {
      // The first second paced as a window paces it, so the worker has the time it has there.
      const auto start = Clock::now();
      frames.push_back(DrawnFrameMs(session));
      if (i == 0) afterFirstFrame = rasterisations();
      if (i < kPacedPlayFrames) std::this_thread::sleep_until(start + kFrame);
    }
    rasterised = rasterisations() - before;
    rasterisedAfterFirst = rasterisations() - afterFirstFrame;
    worstFrame = static_cast<int>(std::max_element(frames.begin(), frames.end()) - frames.begin());
    afterFirst = *std::max_element(frames.begin() + 1, frames.end());
    std::sort(frames.begin(), frames.end());
    worst = frames.back();
    median = frames[frames.size() / 2];
  }
  state.counters["worst_ms"] = worst;
  state.counters["worst_after_first_ms"] = afterFirst;  // a launch straight into play: its first frame aside
  state.counters["median_ms"] = median;
  state.counters["home_worst_ms"] = homeWorst;
  state.counters["rasterised_in_play"] = rasterised;
  state.counters["rasterised_after_first"] = rasterisedAfterFirst;  // on the frames after the first
  state.counters["worst_at_frame"] = worstFrame;                    // 0: the frame that builds the play scene
}
BENCHMARK(BM_FirstSecondsOfPlayWorstFrame)
    ->ArgNames({"ahead", "home"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
