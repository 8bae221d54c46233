// Immediate drawing in logical screen points (450 x 800 by default, origin top-left, y down),
// used while a frame is rendered. The implementation scales to the real pixel size, so art is
// rasterised sharp at whatever size it is drawn.
#pragma once
#include <functional>
#include <string_view>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Painter {
 public:
  virtual ~Painter() = default;

  virtual Vec2 ScreenSize() const = 0;
  // Sprite by resource path ("Sprites/UI/button"), stretched over `rect` and turned by
  // `angleDegrees` (counter-clockwise positive) about the rectangle's centre.
  virtual void DrawSprite(std::string_view path, const Rect& rect, float angleDegrees, Color tint) = 0;
  // Part of a sprite, for bars and radial timers: `amount` in 0..1. Horizontal fills from the
  // left, Vertical from the bottom, Radial360 clockwise from the top.
  virtual void DrawSpriteFilled(std::string_view path, const Rect& rect, Color tint, FillMethod method,
                                float amount) = 0;
  virtual void FillRect(const Rect& rect, Color color) = 0;
  // A picture made on the CPU (rendered text, for example), cached under `key`: `make` runs only
  // when the key is not cached and returns a surface the painter takes ownership of.
  virtual void DrawSurface(std::string_view key, const std::function<SDL_Surface*()>& make, const Rect& rect,
                           float angleDegrees, Color tint) = 0;
  // Pixels per logical point of the current target (for rasterising text sharply).
  virtual float PixelScale() const = 0;
  // Native size of a sprite picture in points (its SVG width and height); {0, 0} when missing.
  virtual Vec2 SpriteSize(std::string_view path) = 0;
};

}  // namespace engine
