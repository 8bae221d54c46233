// Cost of making every sound: all recipes together and each one alone (paid only when a sound
// device first plays them and no earlier launch kept them), beside what a launch pays instead:
// measuring every recipe's length, and reading every sound back from the sound cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/audio/SoundCache.h"
#include "engine/audio/Synth.h"
#include "game/support/SoundRecipes.h"

namespace {

// The game's recipes, registered first: the benchmarks below are registered before main().
std::vector<std::string> RecipeNames() {
  game::RegisterSoundRecipes();
  return engine::Synth::RecipeNames();
}

void BM_SynthMeasureAllRecipes(benchmark::State& state) {
  const std::vector<std::string> names = RecipeNames();
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(engine::Synth::Measure(name));
  }
}
BENCHMARK(BM_SynthMeasureAllRecipes)->Unit(benchmark::kMicrosecond);

void BM_SoundCacheReadAllRecipes(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("splinter-sound-bench-" + std::to_string(::getpid()));
  const std::vector<std::string> names = RecipeNames();
  engine::SoundCache cache(folder);
  for (const std::string& name : names)
    cache.Get(name, 0, engine::Synth::Measure(name), [&] { return engine::Synth::Make(name).samples; });
  for (auto _ : state) {
    for (const std::string& name : names)
      benchmark::DoNotOptimize(cache.Get(name, 0, engine::Synth::Measure(name), [] { return std::vector<int16_t>(); }));
  }
  state.counters["misses"] = static_cast<double>(cache.stores()) - static_cast<double>(names.size());
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SoundCacheReadAllRecipes)->Unit(benchmark::kMillisecond);

void BM_SynthAllRecipes(benchmark::State& state) {
  const std::vector<std::string> names = RecipeNames();
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(engine::Synth::Make(name));
  }
}
BENCHMARK(BM_SynthAllRecipes)->Unit(benchmark::kMillisecond);

void BM_SynthRecipe(benchmark::State& state) {
  const std::string name = RecipeNames().at(static_cast<size_t>(state.range(0)));
  state.SetLabel(name);
  for (auto _ : state) benchmark::DoNotOptimize(engine::Synth::Make(name));
}
BENCHMARK(BM_SynthRecipe)->DenseRange(0, static_cast<int>(RecipeNames().size()) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
