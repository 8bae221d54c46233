// Walks the objects under a canvas in drawing order and works out each one's UiNode: layout
// group slots, anchors, the object's own scale and turn, a pressed button's squeeze, and the
// canvas groups' alpha and flags.
#pragma once
#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/ui/UiNode.h"

namespace engine {

class Canvas;
class Object;

class UiTree {
 public:
  using Visitor = std::function<void(const UiNode&)>;

  // Depth first, a parent before its children, siblings in order: later ones draw on top.
  // Inactive objects and everything under them are skipped. The visitor must not change the
  // hierarchy.
  static void Walk(const Canvas& canvas, const Visitor& visit);
  // The node of one object, worked out from its root canvas down; nullopt when the object is
  // inactive or not under an enabled canvas.
  static std::optional<UiNode> NodeOf(const Object& object);

 private:
  static UiNode CanvasNode(const Canvas& canvas);
  // `slot`: the child's top-left when a layout group places it.
  static UiNode ChildNode(const UiNode& parent, Object& child, const std::optional<Vec2>& slot);
  static std::optional<Vec2> SlotOf(const Object& parent, Vec2 parentSize, const Object& child);
  static void Visit(const UiNode& node, const Visitor& visit);
};

}  // namespace engine
