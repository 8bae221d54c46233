/*
 * Collects the children that take part with their sizes, sums them to find where the line starts,
 * then steps along it handing out top-left corners; nothing is stored, so a result fits only the
 * size passed in.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<LayoutGroup::Slot> LayoutGroup::Arrange(Vec2 groupSize) const {
  std::vector<const Object*> laid;
  std::vector<Vec2> sizes;
  for (const Object* child : gameObject().children()) {
    if (!child->activeSelf() || child->IsDestroyed()) continue;
    const RectTransform* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    laid.push_back(child);
    sizes.push_back(rt->SizeIn(groupSize));
  }
  const bool horizontal = _axis == Axis::Horizontal;
  const Rect inner{padding.left, padding.top, groupSize.x - padding.left - padding.right,
                   groupSize.y - padding.top - padding.bottom};
  // Three children have two gaps; the empty case stands apart because size() - 1 is unsigned and
  // would wrap around.
  float total = laid.empty() ? 0 : spacing * static_cast<float>(laid.size() - 1);
  for (const Vec2& s : sizes) total += horizontal ? s.x : s.y;

  const Vec2 align = AnchorFraction(childAlignment);
  // Free space is split by the alignment fraction: inner width 300 and a total of 200 start a
  // centred row 50 points in. A total above the inner size makes the shift negative.
  float along = horizontal ? inner.x + (inner.w - total) * align.x : inner.y + (inner.h - total) * align.y;
  std::vector<Slot> slots;
  slots.reserve(laid.size());
  for (size_t i = 0; i < laid.size(); ++i) {
    const Vec2 s = sizes[i];
    if (horizontal) {
      slots.push_back({laid[i], {along, inner.y + (inner.h - s.y) * align.y}});
      along += s.x + spacing;
    } else {
      slots.push_back({laid[i], {inner.x + (inner.w - s.x) * align.x, along}});
      along += s.y + spacing;
    }
  }
  return slots;
}

}  // namespace engine
