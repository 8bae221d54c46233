#include "engine/render/Overdraw.h"

#include <SDL_surface.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Pixel centres nearer than this to an edge are counted on neither side of it.
constexpr float kEdgeSlack = 0.01f;

// A plain loop the compiler inlines and unrolls: a large backdrop is scanned whole, and a call
// per texel (SDL_memcpy is one) costs a slow phone a frame.
bool RowOpaque(const SDL_Surface* s, int y, int x0, int x1) {
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  const Uint32 mask = s->format->Amask;
  Uint32 all = mask;
  for (int x = x0; x < x1; ++x) {
    Uint32 texel = 0;
    std::memcpy(&texel, row + x * 4, 4);
    all &= texel;
    // Checked now and then, so a row that is not opaque stops early.
    if ((x & 63) == 63 && (all & mask) != mask) return false;
  }
  return (all & mask) == mask;
}

bool ColumnOpaque(const SDL_Surface* s, int x, int y0, int y1) {
  for (int y = y0; y < y1; ++y)
    if (!RowOpaque(s, y, x, x + 1)) return false;
  return true;
}

// Pixels i whose centres i + 0.5 lie inside [from, to), by a margin: [first, last).
struct PixelSpan {
  int first = 0, last = 0;
};
PixelSpan Inside(float from, float to) {
  return {static_cast<int>(std::ceil(from - 0.5f + kEdgeSlack)),
          static_cast<int>(std::floor(to - 0.5f - kEdgeSlack)) + 1};
}
// Every pixel whose centre may lie inside [from, to).
PixelSpan Reached(float from, float to) {
  return {static_cast<int>(std::ceil(from - 0.5f - kEdgeSlack)),
          static_cast<int>(std::floor(to - 0.5f + kEdgeSlack)) + 1};
}

}  // namespace

std::optional<TexelRect> OpaqueMiddle(const SDL_Surface* surface) {
  if (!surface || !surface->pixels || surface->format->BytesPerPixel != 4 || surface->format->Amask == 0 ||
      SDL_MUSTLOCK(surface))
    return std::nullopt;
  TexelRect r{0, 0, surface->w, surface->h};
  for (int cut = 0; cut < kOpaqueEdge && r.y0 < r.y1 && !RowOpaque(surface, r.y0, r.x0, r.x1); ++cut) ++r.y0;
  for (int cut = 0; cut < kOpaqueEdge && r.y0 < r.y1 && !RowOpaque(surface, r.y1 - 1, r.x0, r.x1); ++cut) --r.y1;
  for (int cut = 0; cut < kOpaqueEdge && r.x0 < r.x1 && !ColumnOpaque(surface, r.x0, r.y0, r.y1); ++cut) ++r.x0;
  for (int cut = 0; cut < kOpaqueEdge && r.x0 < r.x1 && !ColumnOpaque(surface, r.x1 - 1, r.y0, r.y1); ++cut) --r.x1;
  if (r.x0 >= r.x1 || r.y0 >= r.y1) return std::nullopt;
  for (int y = r.y0; y < r.y1; ++y)
    if (!RowOpaque(surface, y, r.x0, r.x1)) return std::nullopt;
  return r;
}

Rect OpaquePixels(const Rect& quad, Vec2 texels, const TexelRect& opaque) {
  if (!(texels.x > 0 && texels.y > 0 && quad.w > 0 && quad.h > 0)) return {};
  // One axis: pixels reach the texels within half a texel either side of their centre, and one
  // pixel more for the rounding of interpolated coordinates.
  auto span = [](float at, float length, float count, int t0, int t1, float* from, float* to) {
    const float perTexel = length / count;
    *from = t0 <= 0 ? at : at + (static_cast<float>(t0) + 0.5f) * perTexel + 1;
    *to = static_cast<float>(t1) >= count ? at + length : at + (static_cast<float>(t1) - 0.5f) * perTexel - 1;
  };
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  span(quad.x, quad.w, texels.x, opaque.x0, opaque.x1, &x0, &x1);
  span(quad.y, quad.h, texels.y, opaque.y0, opaque.y1, &y0, &y1);
  if (!(x1 > x0 && y1 > y0)) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Rect> Uncovered(const Rect& fill, const Rect& cover) {
  if (!(cover.w > 0 && cover.h > 0)) return {fill};
  const PixelSpan fx = Reached(fill.x, fill.x + fill.w), fy = Reached(fill.y, fill.y + fill.h);
  const PixelSpan cx = Inside(cover.x, cover.x + cover.w), cy = Inside(cover.y, cover.y + cover.h);
  const bool spansX = cx.first <= fx.first && cx.last >= fx.last;
  const bool spansY = cy.first <= fy.first && cy.last >= fy.last;
  std::vector<Rect> left;
  // The strips before and after the hidden pixels [first, last) along one axis, cut at pixel edges.
  auto strips = [&](float at, float length, PixelSpan hidden, auto make) {
    const float end = at + length;
    const float cut0 = std::max(at, static_cast<float>(hidden.first));
    const float cut1 = std::min(end, static_cast<float>(hidden.last));
    if (cut0 >= cut1) {
      left.push_back(fill);
      return;
    }
    if (cut0 > at) left.push_back(make(at, cut0 - at));
    if (end > cut1) left.push_back(make(cut1, end - cut1));
  };
  if (spansX && spansY) return left;
  if (spansX) {
    strips(fill.y, fill.h, cy, [&](float y, float h) { return Rect{fill.x, y, fill.w, h}; });
  } else if (spansY) {
    strips(fill.x, fill.w, cx, [&](float x, float w) { return Rect{x, fill.y, w, fill.h}; });
  } else {
    left.push_back(fill);
  }
  return left;
}

}  // namespace engine
