// The software blitter's row loop on its own: a 64 x 64 picture sampled along 32 turned rows,
// blended over rows already in the cache.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/render/BlendRows.h"

namespace {

// Arguments: pixels per row, AVX2 (1) or plain (0), tinted (1) or not (0).
void BM_BlendSampledRows(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  constexpr int kRows = 32;
  std::vector<uint32_t> texels(64 * 64), pixels(static_cast<size_t>(kRows) * 1024, 0xff402010u);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = (i % 7 == 0 ? 0x80402010u : 0xff804020u);
  engine::blend::Sampling sampling;
  sampling.texels = texels.data();
  sampling.pitch = 64;
  sampling.maxX = sampling.maxY = 63;
  const float angle = 0.6f;
  sampling.stepX = static_cast<int32_t>(std::cos(angle) * 0.8f * 65536);
  sampling.stepY = static_cast<int32_t>(std::sin(angle) * 0.8f * 65536);
  if (state.range(2)) sampling.tint = {200, 100, 50, 200};
  std::vector<engine::blend::Span> spans;
  spans.reserve(kRows);
  for (int y = 0; y < kRows; ++y) spans.push_back({pixels.data() + y * 1024 + 3, count, 2 << 16, (2 + y) << 16});
  const auto draw = engine::blend::PickSampled(sampling.tint, state.range(1) != 0);
  for (auto _ : state) {
    draw(sampling, spans.data(), kRows);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * count * kRows);
}
BENCHMARK(BM_BlendSampledRows)
    ->ArgNames({"pixels", "simd", "tinted"})
    ->Args({29, 1, 0})
    ->Args({29, 0, 0})
    ->Args({64, 1, 0})
    ->Args({64, 1, 1})
    ->Args({512, 1, 0})
    ->Args({512, 0, 0});

}  // namespace
