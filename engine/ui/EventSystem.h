// Routes pointer input to UI widgets and draws the canvases. Each frame, after the input poll,
// it finds the topmost raycast target under the pointer, presses and releases buttons and
// toggles (a click is a release over the widget that was pressed), and records whether the
// pointer is over the UI so the game can ignore taps meant for a button.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class World;
class InputSystem;
class Painter;
class Graphic;
class Canvas;
class Selectable;
class FontLibrary;

class EventSystem {
 public:
  EventSystem();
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

  // Topmost raycast target at a screen point, or nullptr.
  Graphic* Raycast(Vec2 screenPoint) const;
  // The widget that would take a press at a screen point: the first enabled Selectable at or
  // above the topmost raycast target.
  Selectable* SelectableAt(Vec2 screenPoint) const;
  // Root canvases, lowest sortingOrder first.
  std::vector<Canvas*> RootCanvases() const;

  FontLibrary& fonts();

  // Canvases register themselves while enabled.
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

 private:
  void Press(Vec2 at);
  void Release(Vec2 at);
  void UpdatePressedLook(const InputSystem& input);

  std::vector<Ref<Canvas>> _canvases;
  bool _pointerOverUI = false;
  Ref<Selectable> _pressed;
  Ref<Selectable> _looksPressed;
  std::unique_ptr<FontLibrary> _fonts;
};

}  // namespace engine
