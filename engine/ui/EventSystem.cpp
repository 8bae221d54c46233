#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Painter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"

namespace engine {

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

bool EventSystem::IsPointerOverUI() { return Engine::Exists() && Engine::Get().events().pointerOverUI(); }

FontLibrary& EventSystem::fonts() {
  if (!_fonts) {
    const auto list = Engine::Exists() ? Engine::Get().config().assetsDir / "fonts.txt" : std::filesystem::path();
    _fonts = std::make_unique<FontLibrary>(list);
  }
  return *_fonts;
}

void EventSystem::AddCanvas(Canvas* canvas) {
  if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.emplace_back(canvas);
}

void EventSystem::RemoveCanvas(Canvas* canvas) {
  std::erase_if(_canvases, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

std::vector<Canvas*> EventSystem::RootCanvases() const {
  std::vector<Canvas*> roots;
  for (const Ref<Canvas>& ref : _canvases)
    if (Canvas* c = ref.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject().Id() < b->gameObject().Id();
  });
  return roots;
}

Graphic* EventSystem::Raycast(Vec2 screenPoint) const {
  Graphic* top = nullptr;
  for (Canvas* canvas : RootCanvases()) {
    UiTree::Walk(*canvas, [&](const UiNode& node) {
      if (!node.blocksRaycasts || !node.Contains(screenPoint)) return;
      for (const auto& c : node.object->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->enabled()) top = g;
    });
  }
  return top;
}

Selectable* EventSystem::SelectableAt(Vec2 screenPoint) const {
  Graphic* hit = Raycast(screenPoint);
  for (Object* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent())
    for (Selectable* s : o->GetComponents<Selectable>())
      if (s->enabled()) return s;
  return nullptr;
}

void EventSystem::Process(World& world, InputSystem& input) {
  (void)world;
  bool sawPress = false;
  for (const InputSystem::PointerEvent& e : input.pointerEvents()) {
    if (e.button != 0) continue;
    if (e.kind == InputSystem::PointerEvent::Kind::Down) {
      if (!sawPress) _pointerOverUI = Raycast(e.position) != nullptr;
      sawPress = true;
      Press(e.position);
    } else if (e.kind == InputSystem::PointerEvent::Kind::Up) {
      Release(e.position);
    }
  }
  if (!sawPress) _pointerOverUI = input.hasPointer() && Raycast(input.pointerPosition()) != nullptr;
  UpdatePressedLook(input);
}

void EventSystem::Press(Vec2 at) {
  Selectable* target = SelectableAt(at);
  _pressed = target && target->IsInteractable() ? target : nullptr;
}

void EventSystem::Release(Vec2 at) {
  Selectable* pressed = _pressed.get();
  _pressed.reset();
  if (!pressed || SelectableAt(at) != pressed || !pressed->IsInteractable()) return;
  pressed->SetPressedLook(false);
  pressed->OnClick();
}

void EventSystem::UpdatePressedLook(const InputSystem& input) {
  Selectable* pressed = _pressed.get();
  const bool held = pressed && input.ButtonHeld(0) && SelectableAt(input.pointerPosition()) == pressed;
  if (Selectable* was = _looksPressed.get(); was && (was != pressed || !held)) was->SetPressedLook(false);
  _looksPressed = held ? pressed : nullptr;
  if (held) pressed->SetPressedLook(true);
}

void EventSystem::Draw(World& world, Painter& painter) {
  (void)world;
  for (Canvas* canvas : RootCanvases()) {
    UiTree::Walk(*canvas, [&](const UiNode& node) {
      const Selectable* selectable = node.object->GetComponent<Selectable>();
      if (selectable && !selectable->enabled()) selectable = nullptr;
      const Graphic* stateTarget = selectable ? selectable->TargetGraphic() : nullptr;
      for (const auto& c : node.object->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled()) continue;
        Color tint{1, 1, 1, node.alpha};
        if (g == stateTarget) tint = Graphic::Tinted(selectable->StateTint(), tint);
        g->Draw(painter, node, tint);
      }
    });
  }
}

}  // namespace engine
