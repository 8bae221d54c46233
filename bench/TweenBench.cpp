// Cost of the tween step with the game's kinds of tweens running.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Curve.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

class Alpha : public engine::Component {
 public:
  float value = 1;
};

// 100 endless tweens, a quarter of each kind: curve-shaped turns, bumps, bounces and fades.
void Start100(std::vector<engine::Object*>& objects) {
  using namespace engine;
  const Curve turn({{0, 0, 0, 0}, {0.7f, 1.1f, 0, 0}, {1, 1, 0, 0}});
  for (int i = 0; i < 100; ++i) {
    Object* o = CreateObject("o");
    objects.push_back(o);
    switch (i % 4) {
      case 0:
        RotateBy(o, ShorterWay(-185), 1.2f).SetEase(turn).SetLoops(-1);
        break;
      case 1:
        LocalMoveY(o, 0.1f, 0.05f).SetLoops(-1, LoopType::Yoyo);
        break;
      case 2:
        Scale(o, 2.5f, 0.3f).SetEase(Ease::OutBounce).SetLoops(-1);
        break;
      case 3: {
        auto* a = o->AddComponent<Alpha>();
        Fade(
            o, [a] { return a->value; }, [a](float v) { a->value = v; }, 0, 2.0f)
            .SetLoops(-1, LoopType::Yoyo);
        break;
      }
    }
  }
}

void BM_TweenUpdate100(benchmark::State& state) {
  engine::Engine eng;
  std::vector<engine::Object*> objects;
  Start100(objects);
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
  std::vector<engine::Object*> objects;
  Start100(objects);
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
