// The engine: owns the world, the clocks' step, the scheduler and every subsystem, and runs
// frames in a fixed order.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class World;
class Scheduler;
class TweenManager;
class Physics2D;
class Graphics;
class Audio;
class EventSystem;
class InputSystem;

struct EngineConfig {
  bool headless = true;
  int width = 450;  // logical portrait size
  int height = 800;
  std::filesystem::path assetsDir;  // empty: <source>/assets
  std::filesystem::path rasterCacheDir;  // rasterised pictures kept across launches; empty: none
  std::string appIdentifier;  // the app's store id ("com.example.game"), set by the app
  std::string appName;        // names the app's folders ("splinter")
  std::string windowTitle;    // empty: the app's name
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static bool Exists() { return _current != nullptr; }

  const EngineConfig& config() const { return _config; }
  World& world() { return *_world; }
  Scheduler& scheduler() { return *_scheduler; }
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

  void Quit() { _quit = true; }
  bool quitRequested() const { return _quit; }

  // The application goes to the background (the window is minimised or hidden, the phone's app
  // is left) or comes back; the input poll calls this from the platform's events. A change
  // tells every component (OnApplicationPause) and pauses or resumes the sound. The frame under
  // way runs to its end; after it, until the return, no game time passes: frames only take the
  // platform's events and posted events, and routines, delayed calls, tweens, physics and the
  // scripted input wait where they are.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return _paused; }

  // Called once per frame after the main-thread queue, before physics (the harness feeds
  // scripted input here).
  std::function<void()> onFrameStart;

 private:
  static inline Engine* _current = nullptr;
  EngineConfig _config;
  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<TweenManager> _tweens;
  std::unique_ptr<Physics2D> _physics;
  std::unique_ptr<InputSystem> _input;
  std::unique_ptr<EventSystem> _events;
  std::unique_ptr<Audio> _audio;
  std::unique_ptr<Graphics> _graphics;
  std::unique_ptr<World> _world;
  bool _quit = false;
  bool _paused = false;
};

}  // namespace engine
