// Routes pointer input to UI widgets and draws the canvases. Each frame, after the input poll,
// it finds the topmost raycast target under the pointer, presses and releases buttons and
// toggles (a click is a release over the widget that was pressed), and records whether the
// pointer is over the UI so the game can ignore taps meant for a button. Keys and controllers
// move a focus among the buttons a finger could press (Tab and the arrows; see FocusNavigator),
// shown as a ring once moved, and Return presses the focused one; a pointer press hides it.
#pragma once
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Installed.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class World;
class Component;
class InputSystem;
class Painter;
class Graphic;
class Canvas;
class Selectable;
class FontLibrary;

class EventSystem : public Installed<EventSystem> {
 public:
  // Fonts come from the list at `fontsList` (assets/fonts.txt), opened on first use.
  explicit EventSystem(std::filesystem::path fontsList);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  void Process(World& world, InputSystem& input);
  // Draws every root canvas in sorting order; the renderer calls it after the world.
  void Draw(World& world, Painter& painter);

  // The pointer is over a raycast target this frame: at the press when the pointer went down
  // this frame, otherwise at its current position.
  static bool IsPointerOverUI();
  bool pointerOverUI() const { return _pointerOverUI; }

  // Topmost raycast target of `world` at a screen point, or nullptr.
  static Graphic* Raycast(World& world, Vec2 screenPoint);
  // The widget that would take a press at a screen point: the first enabled Selectable at or
  // above the topmost raycast target.
  static Selectable* SelectableAt(World& world, Vec2 screenPoint);
  // Root canvases of `world` (enabled canvases join its roster), lowest sortingOrder first.
  static std::vector<Canvas*> RootCanvases(World& world);

  FontLibrary& fonts();

  // The focus ring is up: the keys and the controller are working the buttons.
  static bool FocusShown();
  // While `owner` is active and enabled and the ring is down, Up is a key of play (it throws)
  // and does not bring the ring up.
  static void ClaimPlayKeys(Component& owner);
  // The button the focus is on; nullptr when the ring is down or it is gone.
  Selectable* focused() const { return _focusShown ? _focused.get() : nullptr; }

  // House style: a gold rounded ring with a thin dark edge, this far outside the button.
  static constexpr float kRingGap = 6;
  static constexpr float kRingWidth = 5;

 private:
  void Press(World& world, Vec2 at);
  void Release(World& world, Vec2 at);
  void UpdatePressedLook(World& world, const InputSystem& input);
  void ProcessFocus(World& world, const InputSystem& input);
  // Buttons a finger could press now (shown, interactable, topmost at their centre).
  static std::vector<std::pair<Selectable*, Rect>> FocusTargets(World& world);
  static void DrawRing(Painter& painter, const Rect& around, bool round);

  std::filesystem::path _fontsList;
  bool _pointerOverUI = false;
  Ref<Selectable> _pressed;
  Ref<Selectable> _looksPressed;
  std::unique_ptr<FontLibrary> _fonts;
  Ref<Selectable> _focused;
  bool _focusShown = false;
  Ref<Component> _playKeysOwner;
};

}  // namespace engine
