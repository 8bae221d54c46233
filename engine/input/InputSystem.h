// Polls the platform's events once per frame (step 1) and keeps this frame's pointer and key
// state. Windowed runs read SDL mouse, finger and key events, map window coordinates through
// the published viewport, keep the poll's window events for graphics, and tell the runtime when
// the window is minimised or hidden (or the phone's app left) and when it comes back; every run
// also takes injected input (scripts and tests), applied at the next poll. Game controllers,
// plugged in before or during the run, press keys (see KeyCode.h); F11 and Alt+Enter are a
// window event for graphics, not keys. A screen on top may
// claim the back key, whose releases then go to it alone.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Installed.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Viewport.h"
#include "engine/input/KeyCode.h"

union SDL_Event;
// SDL's own declaration, repeated so this header need not include SDL.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
typedef struct _SDL_GameController SDL_GameController;

namespace engine {

class Runtime;
struct EngineConfig;

class InputSystem : public Installed<InputSystem> {
 public:
  static constexpr int kButtonCount = 3;  // 0 primary (left button or first finger), 1 right, 2 middle

  struct PointerEvent {
    enum class Kind { Down, Up, Move };
    Kind kind;
    int button;
    Vec2 position;  // logical points
  };

  // Window coordinates map through `viewport` (graphics keeps it current; it outlives the
  // input system); without one the window is the logical screen.
  explicit InputSystem(const EngineConfig& config, const Viewport* viewport = nullptr);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // Starts a new input frame: clears this frame's edges, then reads the window's events
  // (windowed only) and applies the injected input queued since the last poll.
  void Poll(Runtime& runtime);

  // Injected input, in logical points; applied in order at the next Poll.
  void InjectPointerDown(Vec2 position);
  void InjectPointerUp(Vec2 position);
  void InjectPointerMove(Vec2 position);
  void InjectKey(KeyCode key, bool down);
  // Applies the queued injected input to the current frame at once (the script runner feeds
  // input after the poll, before the UI sees it).
  void ApplyInjectedNow();

  // The back key's releases go to the latest claim whose owner is active and enabled, and
  // read as no release (see Input::ClaimBackKey).
  void ClaimBackKey(Component& owner, std::function<void()> onBack);

  bool ButtonDown(int button) const { return Valid(button) && _down[static_cast<size_t>(button)]; }
  bool ButtonHeld(int button) const { return Valid(button) && _held[static_cast<size_t>(button)]; }
  bool ButtonUp(int button) const { return Valid(button) && _up[static_cast<size_t>(button)]; }
  bool KeyDown(KeyCode key) const { return _keys[Index(key)].down; }
  bool KeyHeld(KeyCode key) const { return _keys[Index(key)].held; }
  bool KeyUp(KeyCode key) const { return _keys[Index(key)].up; }

  // Last known pointer position in logical points; hasPointer() is false until any pointer
  // input arrived.
  Vec2 pointerPosition() const { return _position; }
  bool hasPointer() const { return _hasPointer; }
  // Presses and releases of this frame in the order they happened.
  const std::vector<PointerEvent>& pointerEvents() const { return _events; }
  // What the window said during this frame's poll, for graphics.
  const std::vector<WindowEvent>& windowEvents() const { return _windowEvents; }

 private:
  struct KeyState {
    bool held = false, down = false, up = false;
  };
  struct Pending {
    bool isKey;
    PointerEvent pointer;
    KeyCode key;
    bool keyDown;
  };
  struct Controller {
    SDL_GameController* handle = nullptr;
    std::set<KeyCode> held;  // keys this controller holds down
  };
  struct BackClaim {
    Ref<Component> owner;
    std::function<void()> onBack;
  };
  static bool Valid(int button) { return button >= 0 && button < kButtonCount; }
  static size_t Index(KeyCode key) { return static_cast<size_t>(key); }

  void BeginFrame();
  void PumpWindowEvents(Runtime& runtime);
  void HandleSdlEvent(Runtime& runtime, const SDL_Event& e);
  void HandleFinger(const SDL_Event& e);
  void HandleController(const SDL_Event& e);
  void ControllerKey(Controller& pad, KeyCode key, bool down);
  void StickMoved(Controller& pad, uint8_t axis, int16_t value);
  void LetGo(KeyCode key);
  Vec2 ToLogical(int windowX, int windowY) const;
  void ApplyPointer(const PointerEvent& e);
  void ApplyKey(KeyCode key, bool down);
  bool GiveBackToClaim();
  void DropEndedClaims();

  bool _headless;
  Vec2 _logicalSize;
  const Viewport* _viewport;
  std::array<bool, kButtonCount> _held{}, _down{}, _up{};
  std::array<KeyState, static_cast<size_t>(KeyCode::Count)> _keys{};
  Vec2 _position;
  bool _hasPointer = false;
  bool _fingerActive = false;
  long long _primaryFinger = 0;
  std::vector<PointerEvent> _events;
  std::vector<WindowEvent> _windowEvents;
  std::vector<Pending> _pending;
  std::vector<BackClaim> _backClaims;
  std::map<int32_t, Controller> _controllers;  // by joystick instance id
  bool _controllersStarted = false;
  std::optional<bool> _background;  // where this poll's window events leave the application
};

}  // namespace engine
