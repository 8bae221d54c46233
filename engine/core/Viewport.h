// Where the logical portrait screen sits in an output of real pixels: uniformly scaled to fit,
// centred, with letterbox bars on the two sides that are left over. Graphics publishes the
// window's viewport as it changes; the input poll reads it to map window coordinates.
#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// What the platform says about the window, in the order it said it (read by graphics).
enum class WindowEvent {
  Resized,            // the window's size or its pixel density changed
  RenderTargetsLost,  // textures went with the render device or its targets
  ToggleFullscreen,   // F11 or Alt+Enter
};

struct Viewport {
  Vec2 logical{450, 800};  // points
  Vec2 output{450, 800};   // pixels
  float scale = 1;         // pixels per point
  Vec2 offset;             // pixels from the output's top-left to the logical screen's
  Vec2 window{450, 800};   // window coordinates (as in mouse events) spanning the output

  static Viewport Fit(Vec2 logicalSize, Vec2 outputPixels) {
    Viewport v{logicalSize, outputPixels, 1, {}, outputPixels};
    if (logicalSize.x <= 0 || logicalSize.y <= 0) return v;
    v.scale = std::min(outputPixels.x / logicalSize.x, outputPixels.y / logicalSize.y);
    v.offset = {(outputPixels.x - logicalSize.x * v.scale) * 0.5f, (outputPixels.y - logicalSize.y * v.scale) * 0.5f};
    return v;
  }
  // The same, for a window whose coordinates span `windowSize` over those pixels.
  static Viewport Fit(Vec2 logicalSize, Vec2 outputPixels, Vec2 windowSize) {
    Viewport v = Fit(logicalSize, outputPixels);
    v.window = windowSize;
    return v;
  }
  Vec2 LogicalToPixel(Vec2 p) const { return {offset.x + p.x * scale, offset.y + p.y * scale}; }
  Vec2 PixelToLogical(Vec2 p) const {
    return scale > 0 ? Vec2{(p.x - offset.x) / scale, (p.y - offset.y) / scale} : Vec2{};
  }
  // A point in window coordinates to logical points: HiDPI outputs have more pixels than the
  // window has coordinates.
  Vec2 WindowToLogical(Vec2 windowPoint) const {
    const Vec2 ratio{window.x > 0 ? output.x / window.x : 1, window.y > 0 ? output.y / window.y : 1};
    return PixelToLogical({windowPoint.x * ratio.x, windowPoint.y * ratio.y});
  }
  static Vec2 WindowToLogical(Vec2 windowPoint, Vec2 windowSize, Vec2 outputPixels, Vec2 logicalSize) {
    return Fit(logicalSize, outputPixels, windowSize).WindowToLogical(windowPoint);
  }
  // True when the logical screen covers the whole output (no bars wider than half a pixel).
  bool Fills() const { return offset.x < 0.5f && offset.y < 0.5f; }
};

}  // namespace engine
