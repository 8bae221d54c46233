#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <optional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

std::optional<KeyCode> FromSdlKey(SDL_Keycode key, Uint16 mod) {
  switch (key) {
    case SDLK_TAB:
      return (mod & KMOD_SHIFT) ? KeyCode::BackTab : KeyCode::Tab;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    default:
      return std::nullopt;
  }
}

int FromSdlButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

std::optional<WindowEvent> ToWindowEvent(const SDL_Event& e) {
  if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) return WindowEvent::RenderTargetsLost;
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return WindowEvent::Resized;
  return std::nullopt;
}

// F11 and Alt+Enter switch between the window and fullscreen; they are no game key.
bool IsFullscreenToggle(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  return sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT));
}

std::optional<KeyCode> FromControllerButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return KeyCode::Return;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return KeyCode::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return KeyCode::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return KeyCode::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return KeyCode::Right;
    default:
      return std::nullopt;
  }
}

// Whether the event sends the application to the background (true) or brings it back (false).
std::optional<bool> BackgroundChange(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      return false;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          return false;
#ifndef __EMSCRIPTEN__
        // A desktop player who turns to another window expects the game to hold, as a phone
        // holds it in the background. The page has the browser's own word for that.
        case SDL_WINDOWEVENT_FOCUS_LOST:
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          return false;
#endif
        default:
          return std::nullopt;
      }
    default:
      return std::nullopt;
  }
}

}  // namespace

InputSystem::InputSystem(const EngineConfig& config, const Viewport* viewport)
    : _headless(config.headless),
      _logicalSize{static_cast<float>(config.width), static_cast<float>(config.height)},
      _viewport(viewport) {
  // Controllers plugged in now or later arrive as device events in the poll.
  if (!_headless) _controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

InputSystem::~InputSystem() {
  for (auto& [id, pad] : _controllers) SDL_GameControllerClose(pad.handle);
  if (_controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputSystem::Poll(Runtime& runtime) {
  BeginFrame();
  if (!_headless) PumpWindowEvents(runtime);
  ApplyInjectedNow();
}

void InputSystem::BeginFrame() {
  _down.fill(false);
  _up.fill(false);
  for (auto& k : _keys) k.down = k.up = false;
  _events.clear();
  _windowEvents.clear();
}

void InputSystem::InjectPointerDown(Vec2 position) {
  _pending.push_back({false, {PointerEvent::Kind::Down, 0, position}, KeyCode::Escape, false});
}

void InputSystem::InjectPointerUp(Vec2 position) {
  _pending.push_back({false, {PointerEvent::Kind::Up, 0, position}, KeyCode::Escape, false});
}

void InputSystem::InjectPointerMove(Vec2 position) {
  _pending.push_back({false, {PointerEvent::Kind::Move, 0, position}, KeyCode::Escape, false});
}

void InputSystem::InjectKey(KeyCode key, bool down) { _pending.push_back({true, {}, key, down}); }

void InputSystem::ApplyInjectedNow() {
  auto pending = std::move(_pending);
  _pending.clear();
  for (const Pending& p : pending) {
    if (p.isKey) {
      ApplyKey(p.key, p.keyDown);
    } else {
      ApplyPointer(p.pointer);
    }
  }
}

void InputSystem::ApplyPointer(const PointerEvent& e) {
  _position = e.position;
  _hasPointer = true;
  const auto b = static_cast<size_t>(e.button);
  switch (e.kind) {
    case PointerEvent::Kind::Down:
      if (_held[b]) return;  // already down: a second finger or a lost release
      _held[b] = _down[b] = true;
      break;
    case PointerEvent::Kind::Up:
      if (!_held[b]) return;
      _held[b] = false;
      _up[b] = true;
      break;
    case PointerEvent::Kind::Move:
      return;
  }
  _events.push_back(e);
}

void InputSystem::ApplyKey(KeyCode key, bool down) {
  KeyState& k = _keys[Index(key)];
  if (down && !k.held) {
    k.held = k.down = true;
  } else if (!down && k.held) {
    k.held = false;
    if (key == KeyCode::Escape && GiveBackToClaim()) return;
    k.up = true;
  }
}

// Claims whose owners are gone are dropped here and at each release, so a launch that shows
// many ads and never presses back keeps only the live ones and the latest.
void InputSystem::ClaimBackKey(Component& owner, std::function<void()> onBack) {
  DropEndedClaims();
  _backClaims.push_back({Ref<Component>(&owner), std::move(onBack)});
}

void InputSystem::DropEndedClaims() {
  std::erase_if(_backClaims, [](const BackClaim& c) { return !c.owner; });
}

// A claim of a deactivated owner waits, and takes the key again once its owner is back.
bool InputSystem::GiveBackToClaim() {
  DropEndedClaims();
  for (auto it = _backClaims.rbegin(); it != _backClaims.rend(); ++it) {
    if (!it->owner->isActiveAndEnabled()) continue;
    const std::function<void()> onBack = it->onBack;  // the handler may claim or end claims
    if (onBack) onBack();
    return true;
  }
  return false;
}

// Only where the events of one poll leave the application counts: a window that SDL hides and
// shows again as it opens is not a trip to the background.
void InputSystem::PumpWindowEvents(Runtime& runtime) {
  SDL_Event e;
  _background.reset();
  while (SDL_PollEvent(&e)) HandleSdlEvent(runtime, e);
  if (_background) runtime.SetApplicationPaused(*_background);
}

void InputSystem::HandleSdlEvent(Runtime& runtime, const SDL_Event& e) {
  using Kind = PointerEvent::Kind;
  if (const std::optional<bool> background = BackgroundChange(e)) _background = *background;
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      runtime.RequestQuit();
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (IsFullscreenToggle(e.key)) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) _windowEvents.push_back(WindowEvent::ToggleFullscreen);
        return;
      }
      if (e.key.repeat) return;
      if (auto key = FromSdlKey(e.key.keysym.sym, e.key.keysym.mod)) ApplyKey(*key, e.type == SDL_KEYDOWN);
      return;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      HandleController(e);
      return;
    // Mouse events that SDL makes up from touches are skipped: fingers are read directly.
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) ApplyPointer({Kind::Move, 0, ToLogical(e.motion.x, e.motion.y)});
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = FromSdlButton(e.button.button);
      if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) return;
      const Kind kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up;
      ApplyPointer({kind, button, ToLogical(e.button.x, e.button.y)});
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      HandleFinger(e);
      return;
    default:
      if (const std::optional<WindowEvent> w = ToWindowEvent(e)) _windowEvents.push_back(*w);
      return;
  }
}

// Each controller's buttons press keys; a key held by a controller that goes away is let go
// without a release, so an unplugged controller neither throws nor presses back.
void InputSystem::HandleController(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
    if (!pad) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (_controllers.contains(id)) {
      SDL_GameControllerClose(pad);  // opened already: SDL counts each open
      return;
    }
    _controllers[id].handle = pad;
    return;
  }
  const auto found = _controllers.find(e.type == SDL_CONTROLLERDEVICEREMOVED ? e.cdevice.which : e.cbutton.which);
  if (found == _controllers.end()) return;
  Controller& pad = found->second;
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    for (KeyCode key : pad.held) LetGo(key);
    SDL_GameControllerClose(pad.handle);
    _controllers.erase(found);
    return;
  }
  // SDL lets go of a leaving controller's buttons and stick with events of their own; they are
  // no player's presses.
  if (!SDL_GameControllerGetAttached(pad.handle)) return;
  if (e.type == SDL_CONTROLLERAXISMOTION) {
    StickMoved(pad, e.caxis.axis, e.caxis.value);
    return;
  }
  if (const std::optional<KeyCode> key = FromControllerButton(e.cbutton.button))
    ControllerKey(pad, *key, e.type == SDL_CONTROLLERBUTTONDOWN);
}

void InputSystem::ControllerKey(Controller& pad, KeyCode key, bool down) {
  if (down == pad.held.contains(key)) return;
  if (down) {
    pad.held.insert(key);
  } else {
    pad.held.erase(key);
  }
  ApplyKey(key, down);
}

// The left stick acts as the D-pad: past half-way it presses, back under a quarter it lets go.
void InputSystem::StickMoved(Controller& pad, Uint8 axis, Sint16 value) {
  constexpr int kPress = 16000, kLetGo = 8000;
  if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  const bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
  const KeyCode less = horizontal ? KeyCode::Left : KeyCode::Up;
  const KeyCode more = horizontal ? KeyCode::Right : KeyCode::Down;
  for (const auto& [key, sign] : {std::pair{less, -1}, std::pair{more, 1}}) {
    const int toward = sign * value;
    if (toward > kPress) ControllerKey(pad, key, true);
    if (toward < kLetGo) ControllerKey(pad, key, false);
  }
}

void InputSystem::LetGo(KeyCode key) { _keys[Index(key)].held = false; }

// The first finger down is the primary pointer until it lifts; other fingers are ignored.
void InputSystem::HandleFinger(const SDL_Event& e) {
  using Kind = PointerEvent::Kind;
  const SDL_TouchFingerEvent& f = e.tfinger;
  if (e.type == SDL_FINGERDOWN && _fingerActive) return;
  if (e.type != SDL_FINGERDOWN && (!_fingerActive || f.fingerId != _primaryFinger)) return;
  // Finger positions are fractions of the window; with no window they are fractions of the
  // logical screen.
  SDL_Window* window = SDL_GetWindowFromID(f.windowID);
  if (!window) window = SDL_GetKeyboardFocus();
  int w = 0, h = 0;
  if (window) SDL_GetWindowSize(window, &w, &h);
  const Vec2 at =
      window ? ToLogical(static_cast<int>(f.x * static_cast<float>(w)), static_cast<int>(f.y * static_cast<float>(h)))
             : Vec2{f.x * _logicalSize.x, f.y * _logicalSize.y};
  if (e.type == SDL_FINGERDOWN) {
    _fingerActive = true;
    _primaryFinger = f.fingerId;
    ApplyPointer({Kind::Down, 0, at});
  } else if (e.type == SDL_FINGERUP) {
    _fingerActive = false;
    ApplyPointer({Kind::Up, 0, at});
  } else {
    ApplyPointer({Kind::Move, 0, at});
  }
}

Vec2 InputSystem::ToLogical(int windowX, int windowY) const {
  const Vec2 point{static_cast<float>(windowX), static_cast<float>(windowY)};
  return _viewport ? _viewport->WindowToLogical(point) : point;
}

}  // namespace engine
