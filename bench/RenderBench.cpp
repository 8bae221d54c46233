// Cost of drawing one off-screen frame at 720 x 1280 with our software blitter, beside:
//  - the bare cost of clearing and presenting a software renderer of that size;
//  - SDL's own software renderer drawing the same draw list (its honest peer);
//  - the same frame while every core is busy with spinning threads of another kind, to show that
//    drawing on threads never ends up slower than on one.
// `cpu_ms` is the whole process's CPU time per frame, every drawing thread included.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorkerPool.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr float kScreenshotScale = 720.0f / 450.0f;

// Pictures in the game's flat style: a blade with a gradient and outline, a round fruit, a chip.
void WriteArt(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "Sprites");
  std::ofstream(dir / "Sprites/knife.svg") << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="25" height="100">
<defs><linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#d8dde3"/><stop offset="1" stop-color="#7d8793"/></linearGradient></defs>
<path d="M12.5 2 L22 40 L22 60 L3 60 L3 40 Z" fill="url(#g)" stroke="#444c55" stroke-width="1.5"/>
<rect x="7" y="60" width="11" height="38" rx="4" fill="#6b3f22" stroke="#3b2211" stroke-width="1.5"/></svg>)svg";
  std::ofstream(dir / "Sprites/apple.svg") << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50">
<defs><radialGradient id="o" cx="0.35" cy="0.35" r="0.7"><stop offset="0" stop-color="#ffc15a"/><stop offset="1" stop-color="#e36a12"/></radialGradient></defs>
<circle cx="25" cy="27" r="21" fill="url(#o)" stroke="#8a3a06" stroke-width="2"/><ellipse cx="30" cy="6" rx="6" ry="3" fill="#3c9a3c"/></svg>)svg";
  std::ofstream(dir / "Sprites/chip.svg") << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="12">
<path d="M1 6 L8 1 L19 3 L15 11 L4 10 Z" fill="#a8703e" stroke="#5c3514"/></svg>)svg";
}

class Scene {
 public:
  Scene(int sprites, int particlesPerSystem, bool turned)
      : _dir(std::filesystem::temp_directory_path() / ("splinter-render-bench-" + std::to_string(::getpid()))) {
    WriteArt(_dir);
    engine::Rng::SetProcessSeed(7);
    engine::Random::Reset();
    engine::EngineConfig config;
    config.assetsDir = _dir;
    _engine = std::make_unique<engine::Engine>(config);
    _engine->graphics().screenshotScale(kScreenshotScale);
    engine::CreateObject("cam")->AddComponent<engine::Camera>();
    for (int i = 0; i < sprites; ++i) {
      engine::Object* o = engine::CreateObject("sprite");
      o->localPosition = {engine::Random::Range(-2.6f, 2.6f), engine::Random::Range(-4.6f, 4.6f), 0};
      const float degrees = engine::Random::Range(0.0f, 360.0f);
      o->localRotation = turned ? degrees : 0.0f;
      o->AddComponent<engine::SpriteRenderer>(i % 4 == 0 ? "Sprites/apple" : "Sprites/knife")->sortingOrder = i % 3;
    }
    auto material = std::make_shared<engine::ParticleMaterial>();
    material->mainTexture = "Sprites/chip";
    for (int i = 0; i < 3; ++i) {
      auto* ps = engine::CreateObject("burst")->AddComponent<engine::ParticleSystem>();
      ps->gameObject().localPosition = {-1.5f + 1.5f * static_cast<float>(i), 0, 0};
      ps->material = material;
      ps->count = particlesPerSystem;
      ps->lifetime = {100, 100};
      ps->startSpeed = {0.5f, 2.5f};
      ps->startSize = {0.1f, 0.25f};
      ps->endSize = {0.05f, 0.1f};
      ps->startRotation = {0, 360};
      ps->angularSpeed = {-180, 180};
      ps->sortingOrder = 5;
    }
    // The labels a play screen shows.
    engine::Object* canvas = engine::CreateObject("canvas");
    canvas->AddComponent<engine::Canvas>();
    const char* labels[] = {"1234", "STAGE 12", "x 7", "Tap to throw"};
    for (int i = 0; i < 4; ++i) {
      engine::Object* o = engine::CreateObject("label", canvas);
      auto* rt = o->AddComponent<engine::RectTransform>();
      rt->SetAnchor({0, 0});
      rt->sizeDelta = {300, 60};
      rt->anchoredPosition({225, 80.0f + 190.0f * static_cast<float>(i)});
      o->AddComponent<engine::Text>(labels[i])->fontSize = 36;
    }
    for (int i = 0; i < 30; ++i) _engine->Frame();  // particles spread out, textures rasterised
  }
  ~Scene() {
    _engine.reset();
    engine::Rng::SetProcessSeed(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  engine::Graphics& graphics() { return _engine->graphics(); }

 private:
  std::filesystem::path _dir;
  std::unique_ptr<engine::Engine> _engine;
};

double ProcessCpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
}

// Threads that keep every core busy with work of their own while they live.
class BusyCores {
 public:
  explicit BusyCores(int count) {
    for (int i = 0; i < count; ++i)
      _threads.emplace_back([this] {
        uint64_t x = 1;
        while (!_stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        benchmark::DoNotOptimize(x);
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // all running before timing starts
  }
  ~BusyCores() { _stop = true; }

 private:
  std::atomic<bool> _stop{false};
  std::vector<std::jthread> _threads;  // declared last: joined before _stop goes
};

int Cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// Frames of the scene drawn by our blitter on `threads` (0: as many as the machine has free) or,
// with threads -1, by SDL's own software renderer.
void RenderFrames(benchmark::State& state, int threads, bool busy) {
  std::optional<BusyCores> load;  // before the first frame, so the blitter counts the cores with it
  if (busy) load.emplace(Cores());
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1) / 3), state.range(2) != 0);
  scene.graphics().offscreenBySdl(threads < 0);
  scene.graphics().softwareThreads(std::max(threads, 0));
  SDL_Surface* frame = scene.graphics().RenderOffscreen();
  if (!frame || frame->w != kWidth || frame->h != kHeight) {
    state.SkipWithError("off-screen frame is not 720 x 1280");
    return;
  }
  const double cpu0 = ProcessCpuSeconds();
  for (auto _ : state) benchmark::DoNotOptimize(scene.graphics().RenderOffscreen());
  const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  if (!busy) state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1e3 / frames;
}

// Arguments: sprites, particles (in three systems), sprites turned (1) or upright (0), and
// drawing threads (0: one per core, at most 6, of which each frame uses the ones free).
void BM_RenderFrame(benchmark::State& state) { RenderFrames(state, static_cast<int>(state.range(3)), false); }
// The first is the game-like frame; the others show where its time goes.
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"sprites", "particles", "turned", "threads"})
    ->Args({200, 300, 1, 0})
    ->Args({200, 300, 1, 1})
    ->Args({200, 300, 1, 2})
    ->Args({200, 300, 1, 4})
    ->Args({200, 300, 1, 5})
    ->Args({200, 300, 1, 6})
    ->Args({200, 300, 1, 8})
    ->Args({200, 300, 1, 12})
    ->Args({200, 300, 0, 0})
    ->Args({200, 0, 1, 0})
    ->Args({0, 300, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same game-like frame while one spinning thread per core keeps the machine full.
void BM_RenderFrameBusyMachine(benchmark::State& state) { RenderFrames(state, static_cast<int>(state.range(3)), true); }
BENCHMARK(BM_RenderFrameBusyMachine)
    ->ArgNames({"sprites", "particles", "turned", "threads"})
    ->Args({200, 300, 1, 0})
    ->Args({200, 300, 1, 1})
    ->Args({200, 300, 1, 4})
    ->Args({200, 300, 1, 12})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// SDL's software renderer drawing the same draw list: sprites, turned sprites, particles, text.
void BM_SdlSoftwareRendererFrame(benchmark::State& state) { RenderFrames(state, -1, false); }
BENCHMARK(BM_SdlSoftwareRendererFrame)
    ->ArgNames({"sprites", "particles", "turned"})
    ->Args({200, 300, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// What an adapting blitter pays every few frames to count the free cores.
void BM_CountFreeCores(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(engine::WorkerPool::FreeThreads());
}
BENCHMARK(BM_CountFreeCores)->Unit(benchmark::kMicrosecond);

void BM_BareClearAndPresent(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 29, 35, 54, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    benchmark::DoNotOptimize(surface->pixels);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_BareClearAndPresent)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
