// Where the window sits on the desktop, and the switch between it and fullscreen. Plain values,
// so the rules are checked without a display.
#pragma once
#include <optional>

namespace engine {

// A window's place in desktop coordinates, or a screen's usable area.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct WindowPlacement {
  ScreenRect window;        // the window's place when it is not fullscreen
  bool fullscreen = false;  // borderless, over the whole screen it is on
  bool operator==(const WindowPlacement&) const = default;
};

// F11 goes fullscreen from the window and back to the same place. While fullscreen the window's
// own moves and resizes are the screen's, not the player's, so they are not kept.
class FullscreenState {
 public:
  explicit FullscreenState(WindowPlacement start = {}) : _placement(start) {}

  bool fullscreen() const { return _placement.fullscreen; }
  // What to keep in the profile: the windowed place, and whether fullscreen is on.
  const WindowPlacement& placement() const { return _placement; }

  // The window was moved or resized by the player (ignored while fullscreen).
  void WindowChanged(ScreenRect now) {
    if (!_placement.fullscreen) _placement.window = now;
  }
  // Switches; returns the windowed place to go back to when leaving fullscreen.
  std::optional<ScreenRect> Toggle() {
    _placement.fullscreen = !_placement.fullscreen;
    if (_placement.fullscreen) return std::nullopt;
    return _placement.window;
  }

 private:
  WindowPlacement _placement;
};

}  // namespace engine
