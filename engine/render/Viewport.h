// Where the logical portrait screen sits in an output of real pixels: uniformly scaled to fit,
// centred, with letterbox bars on the two sides that are left over.
#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct Viewport {
  Vec2 logical{450, 800};  // points
  Vec2 output{450, 800};   // pixels
  float scale = 1;         // pixels per point
  Vec2 offset;             // pixels from the output's top-left to the logical screen's

  static Viewport Fit(Vec2 logicalSize, Vec2 outputPixels) {
    Viewport v{logicalSize, outputPixels, 1, {}};
    if (logicalSize.x <= 0 || logicalSize.y <= 0) return v;
    v.scale = std::min(outputPixels.x / logicalSize.x, outputPixels.y / logicalSize.y);
    v.offset = {(outputPixels.x - logicalSize.x * v.scale) * 0.5f, (outputPixels.y - logicalSize.y * v.scale) * 0.5f};
    return v;
  }
  Vec2 LogicalToPixel(Vec2 p) const { return {offset.x + p.x * scale, offset.y + p.y * scale}; }
  Vec2 PixelToLogical(Vec2 p) const {
    return scale > 0 ? Vec2{(p.x - offset.x) / scale, (p.y - offset.y) / scale} : Vec2{};
  }
  // A point in window coordinates (mouse events) to logical points: HiDPI outputs have more
  // pixels than the window has coordinates.
  static Vec2 WindowToLogical(Vec2 windowPoint, Vec2 windowSize, Vec2 outputPixels, Vec2 logicalSize) {
    const Vec2 ratio{windowSize.x > 0 ? outputPixels.x / windowSize.x : 1, windowSize.y > 0 ? outputPixels.y / windowSize.y : 1};
    return Fit(logicalSize, outputPixels).PixelToLogical({windowPoint.x * ratio.x, windowPoint.y * ratio.y});
  }
  // True when the logical screen covers the whole output (no bars wider than half a pixel).
  bool Fills() const { return offset.x < 0.5f && offset.y < 0.5f; }
};

}  // namespace engine
