/*
 * Turns a frame's pointer events and key presses into clicks on Selectables, and paints the
 * canvases. Process handles the pointer events in order through Press and Release, then settles
 * the pressed look, then the keyboard focus, so later steps see what earlier clicks changed. Hit
 * tests, focus targets and Draw share one traversal, RootCanvases followed by UiTree::Walk, which
 * keeps what is hit in step with what was painted on top. Widgets remembered between frames are
 * held as Refs and read back through get() with a null check.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Painter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"

namespace engine {

EventSystem::EventSystem(std::filesystem::path fontsList) : _fontsList(std::move(fontsList)) {}
EventSystem::~EventSystem() = default;

bool EventSystem::IsPointerOverUI() { return Current() && Current()->pointerOverUI(); }

// Builds the library on the first call; later calls return the same one, so its opened fonts are
// shared.
FontLibrary& EventSystem::fonts() {
  if (!_fonts) _fonts = std::make_unique<FontLibrary>(_fontsList);
  return *_fonts;
}

std::vector<Canvas*> EventSystem::RootCanvases(World& world) {
  std::vector<Canvas*> roots;
  for (Canvas* c : world.roster<Canvas>().members())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  // Sorted back to front. Orders 1, 0, 0 with ids 3, 9, 5 come out as ids 5, 9, 3.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject().Id() < b->gameObject().Id();
  });
  return roots;
}

// Has no early exit: each match overwrites the one before, so the last in drawing order wins.
// Searching must therefore keep the order Draw uses.
Graphic* EventSystem::Raycast(World& world, Vec2 screenPoint) {
  Graphic* top = nullptr;
  for (Canvas* canvas : RootCanvases(world)) {
    UiTree::Walk(*canvas, [&](const UiNode& node) {
      if (!node.blocksRaycasts || !node.Contains(screenPoint)) return;
      for (const auto& c : node.object->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->enabled()) top = g;
    });
  }
  return top;
}

// Climbs from the hit graphic through its parents, so a label inside a button resolves to the
// button. A widget that is enabled but not interactable is still returned, which lets it block
// what lies behind it; callers check IsInteractable themselves.
Selectable* EventSystem::SelectableAt(World& world, Vec2 screenPoint) {
  Graphic* hit = Raycast(world, screenPoint);
  for (Object* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent())
    for (Selectable* s : o->GetComponents<Selectable>())
      if (s->enabled()) return s;
  return nullptr;
}

void EventSystem::Process(World& world, InputSystem& input) {
  bool sawPress = false;
  // Events are replayed in order, so a press and release that both arrive within one frame still
  // make a click.
  for (const InputSystem::PointerEvent& e : input.pointerEvents()) {
    if (e.button != 0) continue;
    if (e.kind == InputSystem::PointerEvent::Kind::Down) {
      // Tested at the first press, before that press's release can run an OnClick that changes the
      // UI under the pointer.
      if (!sawPress) _pointerOverUI = Raycast(world, e.position) != nullptr;
      sawPress = true;
      Press(world, e.position);
    } else if (e.kind == InputSystem::PointerEvent::Kind::Up) {
      Release(world, e.position);
    }
  }
  if (!sawPress) _pointerOverUI = input.hasPointer() && Raycast(world, input.pointerPosition()) != nullptr;
  // Comes before ProcessFocus, so a Return in the same frame as a pointer press does not click the
  // focused button.
  if (sawPress) _focusShown = false;
  UpdatePressedLook(world, input);
  ProcessFocus(world, input);
}

bool EventSystem::FocusShown() { return Current() && Current()->focused(); }

// There is one owner at a time: a new claim replaces the last.
void EventSystem::ClaimPlayKeys(Component& owner) {
  if (Current()) Current()->_playKeysOwner = Ref<Component>(&owner);
}

std::vector<std::pair<Selectable*, Rect>> EventSystem::FocusTargets(World& world) {
  std::vector<std::pair<Selectable*, Rect>> found;
  for (Canvas* canvas : RootCanvases(world)) {
    UiTree::Walk(*canvas, [&](const UiNode& node) {
      if (!node.interactable || !node.blocksRaycasts) return;
      for (Selectable* s : node.object->GetComponents<Selectable>())
        if (s->enabled() && s->IsInteractable()) found.emplace_back(s, node.Bounds());
    });
  }
  // Runs after the walk because a canvas visited later may cover a button found earlier. Only the
  // centre is tested: a button whose centre is covered is dropped even if its edges show.
  std::erase_if(found, [&](const auto& t) { return SelectableAt(world, t.second.Center()) != t.first; });
  return found;
}

// Keys move the focus on key down; Return presses on key down, as a finger's click would.
void EventSystem::ProcessFocus(World& world, const InputSystem& input) {
  if (!_focused) _focusShown = false;  // its button went, with its scene: play starts without a ring
  // Read before a move can raise the ring, so Up is withheld only while the ring was already down.
  const bool playKeys = _playKeysOwner && _playKeysOwner->isActiveAndEnabled() && !_focusShown;
  std::optional<FocusMove> move;
  // Later lines override earlier ones: Tab and Down in the same frame move Down.
  if (input.KeyDown(KeyCode::Tab)) move = FocusMove::Next;
  if (input.KeyDown(KeyCode::BackTab)) move = FocusMove::Previous;
  if (input.KeyDown(KeyCode::Left)) move = FocusMove::Left;
  if (input.KeyDown(KeyCode::Right)) move = FocusMove::Right;
  if (input.KeyDown(KeyCode::Down)) move = FocusMove::Down;
  if (input.KeyDown(KeyCode::Up) && !playKeys) move = FocusMove::Up;
  // Needs the ring up from before this frame; a Return that arrives with the first arrow key
  // clicks nothing.
  const bool press = _focusShown && input.KeyDown(KeyCode::Return);
  // FocusTargets hit-tests each candidate with a full walk, so frames with neither a ring nor a
  // focus key stop here.
  if (!move && !press && !_focusShown) return;
  const auto targets = FocusTargets(world);
  // Filled in step with targets, so the index FocusNavigator returns is valid for both.
  std::vector<Rect> rects;
  std::optional<size_t> at;
  for (size_t i = 0; i < targets.size(); ++i) {
    rects.push_back(targets[i].second);
    if (targets[i].first == _focused.get()) at = i;
  }
  // Saved before `at` is replaced below. If a panel has just covered the focused button, Return
  // moves the ring to the first button but must not click it.
  const bool onTarget = at.has_value();
  // A focus covered or gone (a panel opened or closed) goes to the screen's first button.
  if (!at || move)
    at = FocusNavigator::Move(rects, move && _focusShown ? at : std::nullopt, move.value_or(FocusMove::Next));
  // Null when there are no targets, which takes the ring down at the start of the next
  // ProcessFocus.
  _focused = at ? targets[*at].first : nullptr;
  if (move) _focusShown = true;
  // A move in the same frame wins over Return. The click comes last because its handler may change
  // the UI that targets was built from.
  if (press && onTarget && !move && _focused) _focused->OnClick();
}

void EventSystem::Press(World& world, Vec2 at) {
  Selectable* target = SelectableAt(world, at);
  // A press on nothing, or on a widget that is not interactable, also clears the previous press.
  _pressed = target && target->IsInteractable() ? target : nullptr;
}

void EventSystem::Release(World& world, Vec2 at) {
  Selectable* pressed = _pressed.get();
  // Cleared before the checks, so every release ends the press whether or not it clicks, and
  // OnClick runs with no press pending.
  _pressed.reset();
  if (!pressed || SelectableAt(world, at) != pressed || !pressed->IsInteractable()) return;
  // The look is reset first, since nothing may touch the widget once its OnClick has run.
  pressed->SetPressedLook(false);
  pressed->OnClick();
}

// _looksPressed remembers which widget was last shown pressed, so it can be restored when the
// press ends or moves. Sliding off a held button clears its look but keeps _pressed, so sliding
// back shows it pressed again.
void EventSystem::UpdatePressedLook(World& world, const InputSystem& input) {
  Selectable* pressed = _pressed.get();
  const bool held = pressed && input.ButtonHeld(0) && SelectableAt(world, input.pointerPosition()) == pressed;
  if (Selectable* was = _looksPressed.get(); was && (was != pressed || !held)) was->SetPressedLook(false);
  _looksPressed = held ? pressed : nullptr;
  if (held) pressed->SetPressedLook(true);
}

void EventSystem::Draw(World& world, Painter& painter) {
  for (Canvas* canvas : RootCanvases(world)) {
    UiTree::Walk(*canvas, [&](const UiNode& node) {
      const Selectable* selectable = node.object->GetComponent<Selectable>();
      if (selectable && !selectable->enabled()) selectable = nullptr;
      // Only the Selectable's target graphic takes the state tint; other graphics on the object
      // get plain white with the node's alpha.
      const Graphic* stateTarget = selectable ? selectable->TargetGraphic() : nullptr;
      for (const auto& c : node.object->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled()) continue;
        Color tint{1, 1, 1, node.alpha};
        if (g == stateTarget) tint = Graphic::Tinted(selectable->StateTint(), tint);
        g->Draw(painter, node, tint);
      }
      // Drawn within the walk, right after the button's own graphics, so anything painted later
      // can cover the ring.
      if (selectable && selectable == focused()) DrawRing(painter, node.Bounds(), selectable->roundFocusRing);
    });
  }
}

// A round button gets a round ring; any other straight sides as bars and the corners as a
// quarter ring turned into place.
void EventSystem::DrawRing(Painter& painter, const Rect& around, bool round) {
  constexpr Color kEdge = Color::Hex(0x5a3a00), kGold = Color::Hex(0xffc62e);
  constexpr float corner = 24, w = kRingWidth;
  // Grown by the gap on all sides: a 200 x 60 button gets a 212 x 72 ring.
  const Rect r{around.x - kRingGap, around.y - kRingGap, around.w + 2 * kRingGap, around.h + 2 * kRingGap};
  const Color white{1, 1, 1, 1};
  if (round) {
    painter.DrawSprite("Sprites/UI/focus_round", r, 0, white);
    return;
  }
  // What remains between the corners: 212 x 72 leaves 164 and 24. A side shorter than two corners
  // gives 0, not a negative length.
  const float innerW = std::max(0.0f, r.w - 2 * corner), innerH = std::max(0.0f, r.h - 2 * corner);
  // Dark bars go first at the full width of 5, then gold ones inset by 1 and 3 wide, which leaves
  // a dark line of 1 on both edges.
  for (const auto& [colour, inset] : {std::pair{kEdge, 0.0f}, std::pair{kGold, 1.0f}}) {
    const float t = w - 2 * inset;
    painter.FillRect({r.x + corner, r.y + inset, innerW, t}, colour);
    painter.FillRect({r.x + corner, r.y + r.h - w + inset, innerW, t}, colour);
    painter.FillRect({r.x + inset, r.y + corner, t, innerH}, colour);
    painter.FillRect({r.x + r.w - w + inset, r.y + corner, t, innerH}, colour);
  }
  // The sprite as stored is the top left corner; the angles turn it for the other three, positive
  // being counter-clockwise on screen.
  painter.DrawSprite("Sprites/UI/focus_corner", {r.x, r.y, corner, corner}, 0, white);
  painter.DrawSprite("Sprites/UI/focus_corner", {r.x + r.w - corner, r.y, corner, corner}, -90, white);
  painter.DrawSprite("Sprites/UI/focus_corner", {r.x + r.w - corner, r.y + r.h - corner, corner, corner}, 180, white);
  painter.DrawSprite("Sprites/UI/focus_corner", {r.x, r.y + r.h - corner, corner, corner}, 90, white);
}

}  // namespace engine
