// Start-up cost of making every sound: all recipes together, and each one alone.
#include <benchmark/benchmark.h>

#include "engine/audio/Synth.h"

namespace {

void BM_SynthAllRecipes(benchmark::State& state) {
  const std::vector<std::string> names = engine::Synth::RecipeNames();
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(engine::Synth::Make(name));
  }
}
BENCHMARK(BM_SynthAllRecipes)->Unit(benchmark::kMillisecond);

void BM_SynthRecipe(benchmark::State& state) {
  const std::string name = engine::Synth::RecipeNames().at(static_cast<size_t>(state.range(0)));
  state.SetLabel(name);
  for (auto _ : state) benchmark::DoNotOptimize(engine::Synth::Make(name));
}
BENCHMARK(BM_SynthRecipe)
    ->DenseRange(0, static_cast<int>(engine::Synth::RecipeNames().size()) - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
