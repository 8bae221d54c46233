// Where content sits inside a rectangle: used by text alignment and layout groups.
#pragma once
#include "engine/core/Math.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// The anchor as fractions of the rectangle: x 0 left .. 1 right, y 0 top .. 1 bottom.
constexpr Vec2 AnchorFraction(TextAnchor anchor) {
  const int i = static_cast<int>(anchor);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace engine
