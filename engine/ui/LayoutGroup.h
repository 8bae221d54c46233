// Lines up the active children (those with a RectTransform) of its object in order, left to
// right or top to bottom. Children keep the size their RectTransform gives them; the group
// only places them, so anchors and anchoredPosition of laid-out children are ignored.
#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Object;

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  enum class Axis { Horizontal, Vertical };
  // A laid-out child and its rectangle's top-left inside the group.
  using Slot = std::pair<const Object*, Vec2>;

  explicit LayoutGroup(Axis axis) : _axis(axis) {}

  float spacing = 0;  // points between neighbours
  Padding padding;
  // Where the row (or column) sits in the padded rectangle, and where each child sits across it.
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  Axis axis() const { return _axis; }
  // Slots of the laid-out children, in child order, for a group rectangle of `groupSize`.
  std::vector<Slot> Arrange(Vec2 groupSize) const;

 private:
  Axis _axis;
};

}  // namespace engine
