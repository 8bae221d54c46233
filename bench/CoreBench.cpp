// Cost of the object and routine core with no subsystem work.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/routine/Scheduler.h"

namespace {

class Idle : public engine::Component {
 public:
  void Update() override { gameObject().localRotation += 1.0f; }
  engine::Routine Loop() {
    for (;;) co_await engine::NextFrame{};
  }
};

void BM_CoreFrame300Objects(benchmark::State& state) {
  engine::Engine eng;
  for (int i = 0; i < 300; ++i) {
    auto* c = engine::CreateObject("o")->AddComponent<Idle>();
    // Objects 0 to 99 also run Loop, so 100 routines wait for the next frame beside the 300 Update
    // calls.
    if (i < 100) c->StartCoroutine(c->Loop());
  }
  // One frame outside the timing absorbs the first-frame work, so the loop measures the steady
  // state.
  eng.Frame();
  for (auto _ : state) eng.Step();
}
BENCHMARK(BM_CoreFrame300Objects);

}  // namespace
