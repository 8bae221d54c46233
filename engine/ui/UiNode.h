// One UI object as the canvas walk sees it: where its rectangle lands on screen and what it
// inherits from the canvas groups above it. Valid only during the walk that made it.
#pragma once
#include "engine/core/Math.h"

namespace engine {

class Object;

struct UiNode {
  Object* object = nullptr;
  // Local points (origin at the rectangle's top-left, y down) to logical screen points.
  Affine toScreen;
  Vec2 size;
  // Product of the canvas group alphas from the canvas down to this object.
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  // A local rectangle as the painter takes it: its centre moved to the screen and its size
  // scaled; the turn is angleDegrees().
  Rect ScreenRect(const Rect& local) const;
  // Counter-clockwise, as the painter takes it.
  float angleDegrees() const { return -toScreen.RotationDegrees(); }
  // Axis-aligned screen bounds of the whole rectangle.
  Rect Bounds() const;
  bool Contains(Vec2 screenPoint) const;
};

}  // namespace engine
