// Placement of a UI object inside its parent's rectangle, in logical points (origin top-left,
// y down). Anchors and pivot are fractions: (0, 0) is the top-left corner, (1, 1) the
// bottom-right. The object's own transform still applies on top: localScale and localRotation
// turn and scale the rectangle about its pivot, and anchoredPosition is the object's
// localPosition, so tweens that move an object move its widget too.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  // Size added to the span of the anchors: with both anchors at one point it is the size.
  Vec2 sizeDelta{100, 100};

  // Offset of the pivot from its reference point within the anchors.
  Vec2 anchoredPosition() const;
  void anchoredPosition(Vec2 points);

  // Both anchors at one point of the parent (a fixed-size widget).
  void SetAnchor(Vec2 anchor);
  // Covers the parent, inset by `inset` points on every side.
  void Stretch(float inset = 0);

  // Size of the rectangle inside a parent of `parentSize`.
  Vec2 SizeIn(Vec2 parentSize) const {
    return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
  }
  // Where the pivot lands inside a parent of `parentSize` (parent's top-left at the origin).
  Vec2 PivotIn(Vec2 parentSize) const;

  // Screen bounds in logical points, with every scale and turn above applied; empty when the
  // object is not under an active canvas.
  Rect ScreenRect() const;
};

}  // namespace engine
