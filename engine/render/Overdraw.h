// Pixels painted twice for nothing: a picture with an opaque middle drawn over an opaque fill
// (the backdrop over the camera's colour) hides most of the fill, which then need not be
// painted. On a phone, where WebGL may be drawn on the CPU, each full-screen pass costs as
// much as the rest of the frame.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

// Texels [x0, x1) x [y0, y1) of a picture.
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  constexpr bool operator==(const TexelRect&) const = default;
};

// The opaque middle of `surface`: what is left once up to kOpaqueEdge rows and columns with
// any texel not fully opaque are cut from each side (a picture rasterised at a size rounded up
// has a partly covered last row or column). Nothing when a texel inside that is not opaque.
inline constexpr int kOpaqueEdge = 2;
std::optional<TexelRect> OpaqueMiddle(const SDL_Surface* surface);

// The pixels whose every sample is of `opaque` texels when a picture of `texels` size is
// stretched over the axis-aligned `quad` (output pixels) with linear filtering: a pixel
// reaches one texel beyond the one under its centre, except at the picture's own edges,
// where sampling clamps. Empty when none.
Rect OpaquePixels(const Rect& quad, Vec2 texels, const TexelRect& opaque);

// What of the axis-aligned `fill` still has to be painted when `cover` (from OpaquePixels) is
// painted over it afterwards: none when cover hides every pixel of it, the strips above and
// below (or left and right) when cover spans it the other way, else the whole fill. Pixels
// count as hidden only when their centres lie inside cover, so the parts left paint every
// pixel the fill would have painted and cover does not.
std::vector<Rect> Uncovered(const Rect& fill, const Rect& cover);

}  // namespace engine
