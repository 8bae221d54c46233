// The inner loops of the software blitter: rows of destination pixels, premultiplied source
// over the destination, in plain C++ or eight pixels at a time with AVX2. Both give exactly
// the same pixels (every division by 255 rounds to nearest).
#pragma once
#include <cstdint>

namespace engine::blend {

// Multipliers (0..255) applied to a premultiplied texel's R, G, B and A before it is blended:
// for a tint (r, g, b, a) they are r*a, g*a, b*a (over 255) and a.
struct Tint {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool plain() const { return (r & g & b & a) == 255; }
};

// How a picture is sampled along the rows of one shape: texel coordinates in 16.16 fixed
// point, stepped once per pixel and clamped to the picture.
struct Sampling {
  const uint32_t* texels = nullptr;
  int pitch = 0;  // in texels, below 32768
  int maxX = 0, maxY = 0;
  int32_t stepX = 0, stepY = 0;
  Tint tint;
};

// One row: `count` pixels from `out`, the first pixel's centre at texel (fx, fy). Left
// uninitialised by default: the blitter fills arrays of them row by row.
struct Span {
  uint32_t* out;
  int count;
  int32_t fx, fy;
};

bool SimdAvailable();
// The loop for a tint, AVX2 or plain. Spans must not be empty.
using SampledFunction = void (*)(const Sampling& sampling, const Span* spans, int n);
SampledFunction PickSampled(Tint tint, bool simd);
// A flat premultiplied colour (RGBA32 word) over `count` pixels.
void Solid(uint32_t* out, int count, uint32_t colour, bool simd);

// Rounded v / 255 for v up to 255 * 255.
constexpr unsigned Div255(unsigned v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

}  // namespace engine::blend
