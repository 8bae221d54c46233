/*
 * Builds each node from its parent's: size and pivot first, then the transform, then the canvas
 * group's alpha and flags. Walk() does this for a whole canvas, while NodeOf() climbs from one
 * object to its root canvas and repeats the same steps down that single path. Both go through
 * CanvasNode() and ChildNode(), so what is drawn and what is measured agree. Slots depend on the
 * parent's final size, so a parent's node must be finished before its children are placed.
 */
#include "engine/ui/UiTree.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

template <class T>
const T* Enabled(const Object& object) {
  const T* c = object.GetComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

void ApplyGroup(UiNode& node, const Object& object) {
  const CanvasGroup* group = Enabled<CanvasGroup>(object);
  if (!group) return;
  // Replaces the inherited values instead of combining them: under a parent alpha of 0.5, a group
  // alpha of 0.5 gives 0.5 here but 0.25 below.
  if (group->ignoreParentGroups) {
    node.alpha = group->alpha();
    node.interactable = group->interactable;
    node.blocksRaycasts = group->blocksRaycasts;
    return;
  }
  node.alpha *= group->alpha();
  node.interactable = node.interactable && group->interactable;
  node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
}

}  // namespace

UiNode UiTree::CanvasNode(const Canvas& canvas) {
  UiNode node;
  node.object = &canvas.gameObject();
  node.size = Canvas::ScreenSize();
  ApplyGroup(node, *node.object);
  return node;
}

UiNode UiTree::ChildNode(const UiNode& parent, Object& child, const std::optional<Vec2>& slot) {
  const RectTransform* rt = child.GetComponent<RectTransform>();
  // An object without a RectTransform covers its parent, moved by its local position.
  const Vec2 size = rt ? rt->SizeIn(parent.size) : parent.size;
  const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
  Vec2 pivotAt = Vec2{parent.size.x * 0.5f, parent.size.y * 0.5f} + child.localPosition.xy();
  if (slot) {
    // A slot names the top-left corner, but the transform is built around the pivot: slot (10,
    // 20), size 100 by 40 and a centre pivot give (60, 40).
    pivotAt = *slot + Vec2{pivot.x * size.x, pivot.y * size.y};
  } else if (rt) {
    pivotAt = rt->PivotIn(parent.size);
  }
  float look = 1;
  // Goes into the scale of the transform, so everything under a pressed widget shrinks with it.
  if (const Selectable* s = Enabled<Selectable>(child)) look = s->lookScale();
  const Vec2 scale{child.localScale.x * look, child.localScale.y * look};
  // y points down, so a counter-clockwise turn is a negative angle in these coordinates.
  const Affine place = Affine::Trs(pivotAt, -child.localRotation, scale);
  // Shifts the corner-based local points so that the pivot lies at the origin; scale and turn then
  // act about the pivot before the move to pivotAt.
  const Affine fromCorner = Affine::Trs({-pivot.x * size.x, -pivot.y * size.y}, 0, {1, 1});

  // The copy hands down the parent's alpha and flags, which ApplyGroup() then combines with the
  // child's own group.
  UiNode node = parent;
  node.object = &child;
  node.toScreen = parent.toScreen * place * fromCorner;
  node.size = size;
  ApplyGroup(node, child);
  return node;
}

std::optional<Vec2> UiTree::SlotOf(const Object& parent, Vec2 parentSize, const Object& child) {
  const LayoutGroup* group = Enabled<LayoutGroup>(parent);
  if (!group) return std::nullopt;
  // The whole group is arranged even for one child, because its place depends on the sizes of its
  // siblings.
  for (const auto& [placed, topLeft] : group->Arrange(parentSize))
    if (placed == &child) return topLeft;
  return std::nullopt;
}

void UiTree::Walk(const Canvas& canvas, const Visitor& visit) {
  if (!canvas.isActiveAndEnabled()) return;
  Visit(CanvasNode(canvas), visit);
}

void UiTree::Visit(const UiNode& node, const Visitor& visit) {
  visit(node);
  std::vector<LayoutGroup::Slot> slots;
  if (const LayoutGroup* group = Enabled<LayoutGroup>(*node.object)) slots = group->Arrange(node.size);
  size_t next = 0;
  for (Object* child : node.object->children()) {
    if (!child->activeSelf() || child->IsDestroyed()) continue;
    std::optional<Vec2> slot;
    // Slots come in child order, so one index is enough to match them. A child without a
    // RectTransform has no slot: it leaves the index where it is and is placed by its own
    // position.
    if (next < slots.size() && slots[next].first == child) slot = slots[next++].second;
    Visit(ChildNode(node, *child, slot), visit);
  }
}

std::optional<UiNode> UiTree::NodeOf(const Object& object) {
  if (object.IsDestroyed() || !object.activeInHierarchy()) return std::nullopt;
  std::vector<Object*> path;  // from the object up to the root
  for (Object* o = const_cast<Object*>(&object); o; o = o->parent()) path.push_back(o);
  size_t canvasAt = path.size();
  // The path runs upwards, so the last match is the highest enabled canvas; canvases nested below
  // it are treated as ordinary objects.
  for (size_t i = 0; i < path.size(); ++i)
    if (Enabled<Canvas>(*path[i])) canvasAt = i;  // the topmost canvas is the root one
  if (canvasAt == path.size()) return std::nullopt;
  UiNode node = CanvasNode(*path[canvasAt]->GetComponent<Canvas>());
  // Starts just below the canvas and ends at index 0, the object itself. The decrement inside the
  // test keeps the unsigned index from wrapping, and a canvas at index 0 skips the loop.
  for (size_t i = canvasAt; i-- > 0;) {
    const Object& parent = *path[i + 1];
    // node still describes the parent at this point, so node.size is the size its layout group has
    // to arrange.
    node = ChildNode(node, *path[i], SlotOf(parent, node.size, *path[i]));
  }
  return node;
}

}  // namespace engine
