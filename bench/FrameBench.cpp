// Cost of one headless engine frame with a game-sized scene: 300 objects, 40 of them Box2D
// bodies (the knife rain of KnifeRain.h), 100 running endless tweens on sprites, and a trivial
// Update on every object; beside it the bare Box2D frame of the same 40 bodies.
// Both run one long steady scene: falling knives are put back on top, the log turns for ever.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/KnifeRain.h"
#include "bench/TweenMix.h"
#include "engine/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/detail/Box2DAccess.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr int kObjects = 300;
constexpr int kTweens = 100;
constexpr int kWarmUpFrames = 240;  // the rain spreads out before timing starts

// A behaviour that costs next to nothing, so the frame shows the engine's own overhead.
class Tick : public engine::Component {
 public:
  void Update() override { ++ticks; }
  int ticks = 0;
};

void BuildFrameScene() {
  bench::BuildEngineRain();
  const std::vector<engine::Object*> tweened = bench::MakeTweenedSprites(kTweens, "Sprites/Knives/0");
  for (engine::Object* o : tweened) o->AddComponent<Tick>();
  for (int i = bench::kRainBodies + kTweens; i < kObjects; ++i) {
    engine::Object* o = engine::CreateObject("Idle");
    o->localPosition = {static_cast<float>(i % 10) * 0.3f, static_cast<float>(i / 10) * 0.3f, 0};
    o->AddComponent<Tick>();
  }
  // The rain's objects get the trivial Update too.
  for (engine::Object* o : engine::Runtime::Current()->world().Objects())
    if (!o->GetComponent<Tick>()) o->AddComponent<Tick>();
}

void BM_EngineFrame300Objects(benchmark::State& state) {
  engine::Engine eng;
  BuildFrameScene();
  for (int i = 0; i < kWarmUpFrames; ++i) eng.Frame();
  b2World& world = engine::Box2DAccess::World(eng.physics());
  double contacts = 0;
  for (auto _ : state) {
    eng.Frame();
    contacts += world.GetContactCount();
  }
  // Contacts make the two scenes part ways; similar means show they do similar work.
  state.counters["contacts"] = contacts / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(eng.world().ObjectCount());
  state.counters["bodies"] = eng.physics().BodyCount();
  state.counters["tweens"] = static_cast<double>(eng.tweens().ActiveCount());
}
BENCHMARK(BM_EngineFrame300Objects)->Unit(benchmark::kMicrosecond);

void BM_BareBox2DFrame40Bodies(benchmark::State& state) {
  bench::BareRain scene;
  for (int i = 0; i < kWarmUpFrames; ++i) scene.Frame();
  double contacts = 0;
  for (auto _ : state) {
    scene.Frame();
    contacts += scene.ContactCount();
  }
  state.counters["contacts"] = contacts / static_cast<double>(state.iterations());
  state.counters["bodies"] = scene.BodyCount();
}
BENCHMARK(BM_BareBox2DFrame40Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace
