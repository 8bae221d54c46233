// The composition root: owns the runtime (world, scheduler, clock, scenes, main-thread queue)
// and every subsystem, installs each where its front doors find it, and runs frames in a fixed
// order.
#pragma once
#include <memory>

#include "engine/core/EngineConfig.h"
#include "engine/core/Event.h"
#include "engine/core/Viewport.h"

namespace engine {

class Runtime;
class World;
class Scheduler;
class TweenManager;
class Physics2D;
class Graphics;
class Audio;
class EventSystem;
class InputSystem;
class DeviceState;

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return _config; }
  Runtime& runtime() { return *_runtime; }
  World& world();
  Scheduler& scheduler();
  TweenManager& tweens() { return *_tweens; }
  Physics2D& physics() { return *_physics; }
  Graphics& graphics() { return *_graphics; }
  Audio& audio() { return *_audio; }
  EventSystem& events() { return *_events; }
  InputSystem& input() { return *_input; }

  // One frame: input, main-thread queue, physics, Start, Update, routines, tweens, end of
  // frame; then render when windowed or when a screenshot was asked for.
  void Frame();
  // Steps 1 to 8 only.
  void Step();
  void Render();
  // Windowed: paces frames to 60 per second in real time until Quit or `maxFrames`.
  void Run(long maxFrames = -1);

  void Quit();
  bool quitRequested() const;

  // The application goes to the background (the window is minimised or hidden, the phone's app
  // is left) or comes back; the input poll and the browser page tell the runtime. A change
  // tells every component (OnApplicationPause) and pauses or resumes the sound. The frame under
  // way runs to its end; after it, until the return, no game time passes: frames only take the
  // platform's events and posted events, and routines, delayed calls, tweens, physics and the
  // scripted input wait where they are.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const;

  // Runs once per frame after the main-thread queue, before physics (the harness feeds
  // scripted input and asks for screenshots here).
  Event<> onFrameStart;

 private:
  void ApplyPendingLoad();
  void PollInput();

  EngineConfig _config;
  std::unique_ptr<Runtime> _runtime;
  Viewport _viewport;  // graphics publishes it, the input poll reads it
  std::unique_ptr<TweenManager> _tweens;
  std::unique_ptr<Physics2D> _physics;
  std::unique_ptr<InputSystem> _input;
  std::unique_ptr<EventSystem> _events;
  std::unique_ptr<Audio> _audio;
  std::unique_ptr<Graphics> _graphics;
  std::unique_ptr<DeviceState> _device;
};

}  // namespace engine
