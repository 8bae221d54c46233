// What the game reads of this frame's input, as static calls on the engine's input system.
// Button 0 is the primary pointer: the left mouse button or the first finger on the screen.
#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

class Component;

class Input {
 public:
  // The button (or a touch) went down this frame.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  // The button was released (or the finger lifted) this frame.
  static bool GetMouseButtonUp(int button);
  // Pointer position in logical points (origin top-left, y down).
  static Vec2 mousePosition();

  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // The back key (Escape on desktop) was released this frame and no claim took it.
  static bool BackKeyReleased() { return GetKeyUp(KeyCode::Escape); }
  // Gives the back key to `owner` while it is active and enabled, as a phone gives it to the
  // screen on top: a release calls `onBack` (main thread, as the input is read) and nobody else
  // sees it that frame. The latest such claim wins; a claim ends with its owner.
  static void ClaimBackKey(Component& owner, std::function<void()> onBack);
};

}  // namespace engine
