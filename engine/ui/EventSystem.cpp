/*
 * Turns the frame's pointer events into presses and clicks, and draws the canvases with the same
 * tree walk it uses for hit tests. RootCanvases gives the order, Raycast keeps the last match, and
 * SelectableAt climbs from that to a widget. Process replays button 0 events in order, with
 * _pressed carrying the target from Press to Release, and then brings the pressed look in line
 * with what is still held.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Painter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"

namespace engine {

EventSystem::EventSystem(std::filesystem::path fontsList) : _fontsList(std::move(fontsList)) {}
EventSystem::~EventSystem() = default;

bool EventSystem::IsPointerOverUI() { return Current() && Current()->pointerOverUI(); }

FontLibrary& EventSystem::fonts() {
  if (!_fonts) _fonts = std::make_unique<FontLibrary>(_fontsList);
  return *_fonts;
}

std::vector<Canvas*> EventSystem::RootCanvases(World& world) {
  std::vector<Canvas*> roots;
  for (Canvas* c : world.roster<Canvas>().members())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    // Equal orders fall back to the object id, so ties do not depend on the order of the roster.
    return a->gameObject().Id() < b->gameObject().Id();
  });
  return roots;
}

Graphic* EventSystem::Raycast(World& world, Vec2 screenPoint) {
  Graphic* top = nullptr;
  for (Canvas* canvas : RootCanvases(world)) {
    UiTree::Walk(*canvas, [&](const UiNode& node) {
      if (!node.blocksRaycasts || !node.Contains(screenPoint)) return;
      // There is no early exit: a later node or canvas overwrites an earlier hit, so the last one
      // visited, which Draw also paints last, wins.
      for (const auto& c : node.object->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->enabled()) top = g;
    });
  }
  return top;
}

Selectable* EventSystem::SelectableAt(World& world, Vec2 screenPoint) {
  Graphic* hit = Raycast(world, screenPoint);
  for (Object* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent())
    for (Selectable* s : o->GetComponents<Selectable>())
      if (s->enabled()) return s;
  return nullptr;
}

void EventSystem::Process(World& world, InputSystem& input) {
  bool sawPress = false;
  for (const InputSystem::PointerEvent& e : input.pointerEvents()) {
    if (e.button != 0) continue;
    if (e.kind == InputSystem::PointerEvent::Kind::Down) {
      // Only the frame's first press sets the flag, so a tap that goes down and up within one
      // frame is still judged where it went down.
      if (!sawPress) _pointerOverUI = Raycast(world, e.position) != nullptr;
      sawPress = true;
      Press(world, e.position);
    } else if (e.kind == InputSystem::PointerEvent::Kind::Up) {
      Release(world, e.position);
    }
  }
  if (!sawPress) _pointerOverUI = input.hasPointer() && Raycast(world, input.pointerPosition()) != nullptr;
  UpdatePressedLook(world, input);
}

void EventSystem::Press(World& world, Vec2 at) {
  Selectable* target = SelectableAt(world, at);
  _pressed = target && target->IsInteractable() ? target : nullptr;
}

void EventSystem::Release(World& world, Vec2 at) {
  Selectable* pressed = _pressed.get();
  // Cleared on every release, so a press that ends elsewhere cannot turn into a click later.
  _pressed.reset();
  // The pressed widget must still be the one under the pointer and still interactable; sliding off
  // it or covering it cancels the click.
  if (!pressed || SelectableAt(world, at) != pressed || !pressed->IsInteractable()) return;
  pressed->SetPressedLook(false);
  pressed->OnClick();
}

void EventSystem::UpdatePressedLook(World& world, const InputSystem& input) {
  Selectable* pressed = _pressed.get();
  const bool held = pressed && input.ButtonHeld(0) && SelectableAt(world, input.pointerPosition()) == pressed;
  // The old look goes first, so a widget is not left looking pressed when the press moves to
  // another.
  if (Selectable* was = _looksPressed.get(); was && (was != pressed || !held)) was->SetPressedLook(false);
  _looksPressed = held ? pressed : nullptr;
  if (held) pressed->SetPressedLook(true);
}

void EventSystem::Draw(World& world, Painter& painter) {
  for (Canvas* canvas : RootCanvases(world)) {
    UiTree::Walk(*canvas, [&](const UiNode& node) {
      const Selectable* selectable = node.object->GetComponent<Selectable>();
      if (selectable && !selectable->enabled()) selectable = nullptr;
      const Graphic* stateTarget = selectable ? selectable->TargetGraphic() : nullptr;
      for (const auto& c : node.object->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled()) continue;
        Color tint{1, 1, 1, node.alpha};
        // A state tint of (0.8, 0.8, 0.8, 1) under a group alpha of 0.5 gives (0.8, 0.8, 0.8,
        // 0.5); the object's other graphics get the group alpha alone.
        if (g == stateTarget) tint = Graphic::Tinted(selectable->StateTint(), tint);
        g->Draw(painter, node, tint);
      }
    });
  }
}

}  // namespace engine
