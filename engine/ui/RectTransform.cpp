/*
 * Works out sizes and pivots from anchors and the object's localPosition alone, while the screen
 * rectangle is computed anew from the canvas down on every call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/ui/UiTree.h"

namespace engine {

Vec2 RectTransform::anchoredPosition() const { return gameObject().localPosition.xy(); }

void RectTransform::anchoredPosition(Vec2 points) {
  Vec3& p = gameObject().localPosition;
  // z is carried over, since layout owns only x and y.
  p = {points.x, points.y, p.z};
}

void RectTransform::SetAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }

void RectTransform::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // The anchors already span the whole parent, so an inset of 10 in a width of 200 gives 200 - 20
  // = 180.
  sizeDelta = {-2 * inset, -2 * inset};
  anchoredPosition({0, 0});
}

Vec2 RectTransform::PivotIn(Vec2 parentSize) const {
  const Vec2 span{(anchorMax.x - anchorMin.x) * parentSize.x, (anchorMax.y - anchorMin.y) * parentSize.y};
  const Vec2 anchorPoint{anchorMin.x * parentSize.x, anchorMin.y * parentSize.y};
  return anchorPoint + Vec2{span.x * pivot.x, span.y * pivot.y} + anchoredPosition();
}

Rect RectTransform::ScreenRect() const {
  const auto node = UiTree::NodeOf(gameObject());
  return node ? node->Bounds() : Rect{};
}

}  // namespace engine
