/*
 * Forwards each question to the input system installed at that moment and keeps no state of its
 * own, so answers change as that system polls or applies injected input.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
// No engine, no input: every question reads false.
const InputSystem* Current() { return InputSystem::Current(); }
}  // namespace

bool Input::GetMouseButtonDown(int button) { return Current() && Current()->ButtonDown(button); }
bool Input::GetMouseButton(int button) { return Current() && Current()->ButtonHeld(button); }
bool Input::GetMouseButtonUp(int button) { return Current() && Current()->ButtonUp(button); }
// Without an input system this is a default Vec2.
Vec2 Input::mousePosition() { return Current() ? Current()->pointerPosition() : Vec2{}; }
bool Input::GetKeyDown(KeyCode key) { return Current() && Current()->KeyDown(key); }
bool Input::GetKey(KeyCode key) { return Current() && Current()->KeyHeld(key); }
bool Input::GetKeyUp(KeyCode key) { return Current() && Current()->KeyUp(key); }

void Input::ClaimBackKey(Component& owner, std::function<void()> onBack) {
  // With no input system the claim is dropped, not queued.
  if (InputSystem* input = InputSystem::Current()) input->ClaimBackKey(owner, std::move(onBack));
}

}  // namespace engine
