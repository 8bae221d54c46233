// A picture by resource path with the size it has in the world.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

struct Sprite {
  static constexpr float kDefaultPixelsPerUnit = 100;
  // Size a missing picture's placeholder is given, in points.
  static constexpr float kPlaceholderPoints = 100;

  std::string path;
  Vec2 nativeSize;  // points, from the SVG's width and height (PNG: pixels)
  float pixelsPerUnit = kDefaultPixelsPerUnit;
  Vec2 pivot{0.5f, 0.5f};  // 0..1 from the bottom-left corner
  bool missing = true;

  // Reads the picture's size through the current engine; a missing picture is logged once
  // and drawn as a placeholder.
  static Sprite Load(std::string_view path, float pixelsPerUnit = kDefaultPixelsPerUnit);

  bool empty() const { return path.empty(); }
  // World units: native size over pixels per unit.
  Vec2 worldSize() const;
};

}  // namespace engine
