/*
 * Converts between a node's local rectangle and the screen through its transform, forwards for
 * drawing and bounds, backwards for hit tests.
 */
#include "engine/ui/UiNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect UiNode::ScreenRect(const Rect& local) const {
  const Vec2 centre = toScreen.Apply(local.Center());
  const Vec2 scale = toScreen.Scale();
  // A mirrored object has a negative scale; the absolute value keeps width and height positive.
  const float w = local.w * std::abs(scale.x), h = local.h * std::abs(scale.y);
  return {centre.x - w / 2, centre.y - h / 2, w, h};
}

Rect UiNode::Bounds() const {
  const Vec2 corners[4] = {toScreen.Apply({0, 0}), toScreen.Apply({size.x, 0}), toScreen.Apply({size.x, size.y}),
                           toScreen.Apply({0, size.y})};
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UiNode::Contains(Vec2 screenPoint) const {
  // Taking the point back to local space tests the turned rectangle itself, not its larger
  // Bounds(). Points on the edges count as inside.
  const Vec2 p = toScreen.Inverse().Apply(screenPoint);
  return p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
}

}  // namespace engine
