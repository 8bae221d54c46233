/*
 * Draws a picture onto a parallelogram in a 32-bit surface by working backwards from the
 * destination. For each row, Quad expresses the picture coordinates u and v as linear functions of
 * x, and Inside narrows the row to the pixels where both fall within the picture. DrawRow then
 * steps through the texels in fixed point, takes the nearest one for each pixel and blends it.
 * Nothing is kept between calls.
 */
#include "engine/render/SoftwareBlitter.h"

#include <SDL_surface.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Pixels x in [lo, hi) of a row where a + b * x stays in [0, 1).
bool Inside(float a, float b, float& lo, float& hi) {
  // A coordinate that hardly changes along the row is inside for the whole row or for none of it,
  // and dividing by b would blow up.
  if (std::abs(b) < 1e-12f) return a >= 0 && a < 1;
  // Where the line crosses 0 and 1: a = -0.5 and b = 0.25 give x from 2 to 6. A falling line
  // crosses them the other way round, hence the swap. The range is narrowed in place, so calling
  // this for u and then v leaves their overlap.
  float x0 = -a / b, x1 = (1 - a) / b;
  if (x0 > x1) std::swap(x0, x1);
  lo = std::max(lo, x0);
  hi = std::min(hi, x1);
  return lo < hi;
}

constexpr float kFar = 1e6f;  // pixels; keeps every float-to-int conversion in range

// Product of two values in 0..255, scaled back to that range and rounded; 255 leaves the other
// factor unchanged.
inline uint8_t Mul(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// One destination row: `count` pixels from `out`, texel coordinates in 16.16 fixed point.
struct Row {
  uint32_t* out;
  int count;
  const uint32_t* texels;
  // The pitch counts texels, not bytes; maxX and maxY are the last valid column and row.
  int pitch, maxX, maxY;
  int64_t fx, fy, stepX, stepY;
};

// RGBA32 reads as 0xAABBGGRR in a little-endian word.
template <bool kTinted>
void DrawRow(const Row& row, SDL_Color tint) {
  uint32_t* __restrict out = row.out;
  const uint32_t* __restrict texels = row.texels;
  const int pitch = row.pitch, maxX = row.maxX, maxY = row.maxY;
  int64_t fx = row.fx, fy = row.fy;
  for (int i = 0; i < row.count; ++i, fx += row.stepX, fy += row.stepY) {
    // Rounding in the start and step can carry a coordinate just past an edge, and the clamp keeps
    // the read inside the picture. The shift rounds down, so a slightly negative value gives -1
    // and is clamped to 0.
    const int sx = std::clamp(static_cast<int>(fx >> 16), 0, maxX);
    const int sy = std::clamp(static_cast<int>(fy >> 16), 0, maxY);
    uint32_t texel = texels[sy * pitch + sx];
    unsigned a = texel >> 24;
    if constexpr (kTinted) {
      a = Mul(a, tint.a);
      texel = (Mul((texel >> 16) & 0xff, tint.b) << 16) | (Mul((texel >> 8) & 0xff, tint.g) << 8) |
              Mul(texel & 0xff, tint.r);
    }
    if (a == 0) continue;
    if (a == 255) {
      // The tinted texel was rebuilt without its alpha byte, so it is put back here.
      out[i] = texel | 0xff000000u;
      continue;
    }
    const uint32_t d = out[i];
    const unsigned na = 255 - a;
    const unsigned r = ((texel & 0xff) * a + (d & 0xff) * na + 127) / 255;
    const unsigned g = (((texel >> 8) & 0xff) * a + ((d >> 8) & 0xff) * na + 127) / 255;
    const unsigned b = (((texel >> 16) & 0xff) * a + ((d >> 16) & 0xff) * na + 127) / 255;
    // Coverage adds up towards opaque: alpha 128 over 255 gives 128 + 127 = 255, so an opaque
    // target stays opaque.
    const unsigned da = a + ((d >> 24) * na + 127) / 255;
    out[i] = (da << 24) | (b << 16) | (g << 8) | r;
  }
}

}  // namespace

// Tests that the top and bottom edges are level and the sides vertical, within a thousandth of a
// pixel. A mirrored rectangle passes; a quarter turn does not, because its first edge runs
// vertically.
bool SoftwareBlitter::Upright(const Vec2 c[4]) {
  constexpr float kEps = 1e-3f;
  return std::abs(c[0].y - c[1].y) < kEps && std::abs(c[0].x - c[3].x) < kEps && std::abs(c[2].y - c[3].y) < kEps &&
         std::abs(c[1].x - c[2].x) < kEps;
}

void SoftwareBlitter::Quad(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* src, const Vec2 c[4],
                           SDL_Color tint, bool flipX, bool flipY) {
  if (!dst || !src || src->w <= 0 || src->h <= 0 || tint.a == 0) return;
  for (int i = 0; i < 4; ++i)
    if (!(std::abs(c[i].x) < kFar && std::abs(c[i].y) < kFar)) return;  // also false for NaN
  // The mapping uses only corners 0, 1 and 3; corner 2 merely widens the bounds, so the shape must
  // be a parallelogram. The determinant is its signed area, and one near zero leaves nothing to
  // draw and nothing usable to divide by.
  const Vec2 ex = c[1] - c[0], ey = c[3] - c[0];
  const float det = ex.x * ey.y - ex.y * ey.x;
  if (std::abs(det) < 1e-6f) return;
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, c[i].x), maxX = std::max(maxX, c[i].x);
    minY = std::min(minY, c[i].y), maxY = std::max(maxY, c[i].y);
  }
  // The clip rectangle is the limit on which pixels are written, so it must lie within `dst`.
  const int y0 = std::max(clip.y, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(maxY)));
  const int clipX1 = clip.x + clip.w;
  // u and v are linear along a row: u = uRow + du * x.
  const float du = ey.y / det, dv = -ex.y / det;
  const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255;
  const int64_t kOne = int64_t{1} << 16;
  const uint32_t* texels = static_cast<const uint32_t*>(src->pixels);
  const int texelPitch = src->pitch / 4;
  for (int y = y0; y < y1; ++y) {
    // Pixels are sampled at their centres: half a pixel is added here for y, and half a step in
    // uRow and vRow for x.
    const float qy = y + 0.5f - c[0].y;
    float uRow = (-c[0].x * ey.y - qy * ey.x) / det + du * 0.5f, uStep = du;
    float vRow = (ex.x * qy + ex.y * c[0].x) / det + dv * 0.5f, vStep = dv;
    // Mirroring replaces u by 1 - u, so the step along the row changes sign too.
    if (flipX) uRow = 1 - uRow, uStep = -uStep;
    if (flipY) vRow = 1 - vRow, vStep = -vStep;
    float lo = std::max(minX - 1, static_cast<float>(clip.x)), hi = std::min(maxX + 1, static_cast<float>(clipX1));
    if (!Inside(uRow, uStep, lo, hi) || !Inside(vRow, vStep, lo, hi)) continue;
    // Rounding both ends up keeps the half-open range: 2.3 to 5.0 draws pixels 3 and 4. A span
    // between two pixels gives a count of zero.
    const int xa = std::max(clip.x, static_cast<int>(std::ceil(lo)));
    const int xb = std::min(clipX1, static_cast<int>(std::ceil(hi)));
    // Texel coordinates in 16.16 fixed point, stepped along the row.
    int64_t fx = static_cast<int64_t>((uRow + uStep * xa) * src->w * kOne);
    int64_t fy = static_cast<int64_t>((vRow + vStep * xa) * src->h * kOne);
    // A step of 0.01 across a picture 200 texels wide is 2 texels per pixel, or 131072 in fixed
    // point.
    const int64_t stepX = static_cast<int64_t>(uStep * src->w * kOne);
    const int64_t stepY = static_cast<int64_t>(vStep * src->h * kOne);
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + static_cast<ptrdiff_t>(y) * dst->pitch);
    const Row row{out + xa, xb - xa, texels, texelPitch, src->w - 1, src->h - 1, fx, fy, stepX, stepY};
    // The untinted version leaves out the multiplications for every pixel, so it is used only when
    // the tint would change nothing.
    if (plain && tint.a == 255) {
      DrawRow<false>(row, tint);
    } else {
      DrawRow<true>(row, tint);
    }
  }
}

}  // namespace engine
