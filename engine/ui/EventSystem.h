// Routes pointer input to UI widgets and draws the canvases. Each frame, after the input poll,
// it finds the topmost raycast target under the pointer, presses and releases buttons and
// toggles (a click is a release over the widget that was pressed), and records whether the
// pointer is over the UI so the game can ignore taps meant for a button.
#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Installed.h"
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

 private:
  void Press(World& world, Vec2 at);
  void Release(World& world, Vec2 at);
  void UpdatePressedLook(World& world, const InputSystem& input);

  std::filesystem::path _fontsList;
  bool _pointerOverUI = false;
  Ref<Selectable> _pressed;
  Ref<Selectable> _looksPressed;
  std::unique_ptr<FontLibrary> _fonts;
};

}  // namespace engine
