// Cost of the tween step with the game's kinds of tweens running.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/TweenMix.h"
#include "engine/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

// The knife picture the game throws; headless, only its size is read.
constexpr const char* kSprite = "Sprites/Knives/0";

void BM_TweenUpdate100(benchmark::State& state) {
  engine::Engine eng;
  const std::vector<engine::Object*> objects = bench::MakeTweenedSprites(100, kSprite);
  eng.Step();  // the tweens were made before frame 1; from here on every Update advances them
  auto& tweens = eng.tweens();
  const float dt = engine::Time::deltaTime();
  for (auto _ : state) tweens.Update(dt);
  benchmark::DoNotOptimize(objects.front()->localRotation);
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}
BENCHMARK(BM_TweenUpdate100);

// Short tweens and sequences made and finished every frame, as knives and pickups do.
void BM_TweenChurnFrame(benchmark::State& state) {
  engine::Engine eng;
  const std::vector<engine::Object*> objects = bench::MakeTweenedSprites(100, kSprite);
  eng.Step();
  int frame = 0;
  for (auto _ : state) {
    engine::Object* o = objects[static_cast<size_t>(frame++ % 100)];
    engine::LocalMoveX(o, 1, 0.1f);
    engine::MakeSequence(o).AppendInterval(0.1f).AppendCallback([] {});
    eng.Step();
  }
}
BENCHMARK(BM_TweenChurnFrame);

}  // namespace
