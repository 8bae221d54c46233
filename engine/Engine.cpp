#include "engine/Engine.h"

#include <chrono>

#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SourceDir.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Page.h"
#include "engine/platform/RunLoop.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Graphics.h"
#include "engine/routine/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
// Makes a subsystem and installs it where its front doors find it.
template <class T, class... Args>
std::unique_ptr<T> MakeInstalled(Args&&... args) {
  auto made = std::make_unique<T>(std::forward<Args>(args)...);
  T::Install(made.get());
  return made;
}
template <class T>
void Uninstall(std::unique_ptr<T>& subsystem) {
  T::Install(nullptr);
  subsystem.reset();
}
}  // namespace

Engine::Engine(EngineConfig config) : _config(std::move(config)) {
  if (_config.assetsDir.empty()) _config.assetsDir = std::filesystem::path(engine::SourceDir()) / "assets";
  _runtime = std::make_unique<Runtime>();
  _tweens = MakeInstalled<TweenManager>();
  _physics = MakeInstalled<Physics2D>();
  _input = MakeInstalled<InputSystem>(_config, &_viewport);
  _events = MakeInstalled<EventSystem>(_config.assetsDir / "fonts.txt");
  _audio = MakeInstalled<Audio>(_config);
  _graphics = MakeInstalled<Graphics>(_config, _runtime->world(), _viewport);
  _device = MakeInstalled<DeviceState>(_config);
  _graphics->AddOverlay([this](Painter& painter) { _events->Draw(_runtime->world(), painter); });
  _runtime->pauseChanged().AddListener([this](bool paused) { _audio->Pause(paused); });
  // What the old scene wrote is on disk before the new one starts.
  _runtime->scenes().unloaded.AddListener([] { PlayerPrefs::Checkpoint(); });
}

Engine::~Engine() {
  // Objects go first, while every subsystem is still installed: their components release
  // bodies, sources and textures held by the subsystems.
  _runtime->world().DestroyAll();
  _runtime->scheduler().Clear();
  _tweens->Clear();
  Uninstall(_device);
  Uninstall(_graphics);
  Uninstall(_audio);
  Uninstall(_events);
  Uninstall(_input);
  Uninstall(_physics);
  Uninstall(_tweens);
  _runtime.reset();
}

World& Engine::world() { return _runtime->world(); }
Scheduler& Engine::scheduler() { return _runtime->scheduler(); }
void Engine::Quit() { _runtime->RequestQuit(); }
bool Engine::quitRequested() const { return _runtime->quitRequested(); }
void Engine::SetApplicationPaused(bool paused) { _runtime->SetApplicationPaused(paused); }
bool Engine::applicationPaused() const { return _runtime->applicationPaused(); }
void Engine::SetGameHeld(bool held) { _runtime->SetGameHeld(held); }
bool Engine::gameHeld() const { return _runtime->gameHeld(); }

// The poll's window events reach graphics, which publishes the viewport the next poll maps
// window coordinates through.
void Engine::PollInput() {
  _input->Poll(*_runtime);
  for (WindowEvent e : _input->windowEvents()) _graphics->HandleWindowEvent(e);
}

void Engine::Step() {
  World& world = _runtime->world();
  if (_runtime->clock().frameCount() == 0) ApplyPendingLoad();
  if (_runtime->applicationPaused()) {
    PollInput();  // hears of the return; the frame after it runs as usual
    _runtime->tasks().Drain();
    return;
  }
  const bool held = _runtime->gameHeld();
  _runtime->clock().BeginFrame(held);
  PollInput();                // 1. input
  _runtime->tasks().Drain();  // 2. events posted from other threads
  onFrameStart.Invoke();
  _events->Process(world, *_input);                                 // pointer over UI, clicks
  if (!held) _physics->Step(static_cast<float>(Time::kFixedStep));  // 3. physics, then contact callbacks
  world.RunStarts();                                                // 4.
  world.RunUpdates(held);                                           // 5.
  if (!held) _runtime->scheduler().Tick();                          // 6. routines and delayed calls
  if (!held) _tweens->Update(Time::deltaTime());                    // 7.
  world.EndOfFrame();                                               // 8. destruction, then a pending scene load
  ApplyPendingLoad();
  _audio->EndFrame();
}

// A scene whose data has not arrived yet is loaded on a later frame, once it has.
void Engine::ApplyPendingLoad() {
  if (const auto pending = SceneManager::PendingLoad(); pending && !Page::SceneDataReady(*pending)) return;
  SceneManager::ApplyPendingLoad();
}

void Engine::Render() {
  _graphics->Render();
  if (!_graphics->holdingFirstFrame()) Page::FrameDrawn();
}

void Engine::Frame() {
  const bool paused = _runtime->applicationPaused();
  Step();
  if (!paused && (!_config.headless || _graphics->RenderRequested())) Render();
}

void Engine::Run(long maxFrames) {
  const auto step = std::chrono::duration_cast<LoopClock::duration>(std::chrono::duration<double>(Time::kFixedStep));
  auto next = LoopClock::now();
  long frames = 0;
  // In the browser the first scene is built one part a pass, and its first frame is stepped in
  // one pass and drawn in the next, so no one pass holds the page for long.
  const bool cutFirstFrame = !LoopReturns() && !_config.headless;
  bool built = !cutFirstFrame;
  bool loading = false;  // the first scene's load has begun; its parts follow one a pass
  bool drawNext = false;
  RunLoop([this, maxFrames, step, next, frames, cutFirstFrame, built, loading,
           drawNext]() mutable -> std::optional<LoopClock::time_point> {
    if (drawNext) {
      drawNext = false;
      _graphics->FrameBegins();
      Render();
      next = LoopClock::now() + step;
      return next;
    }
    if (quitRequested() || (maxFrames >= 0 && frames >= maxFrames)) return std::nullopt;
    if (_config.headless) {
      Frame();
      ++frames;
      return LoopClock::now();
    }
    if (!built) {
      IterateAtOnce(true);
      if (!loading) {
        const auto pending = SceneManager::PendingLoad();
        loading = pending && Page::SceneDataReady(*pending);
        built = !loading;  // a scene still waiting for its data loads in the frames, as later ones do
        if (loading) {
          SceneManager::BuildInPasses();
          ApplyPendingLoad();
        }
      } else {
        built = !SceneManager::BuildNextPart();
      }
      next = LoopClock::now() + step;
      return next;
    }
    if (cutFirstFrame && Time::frameCount() == 0) {
      const uint64_t before = Time::frameCount();
      Step();
      if (Time::frameCount() != before) {
        ++frames;
        drawNext = true;
      }
      IterateAtOnce(drawNext);  // a paused page waits for animation frames, which stop while hidden
      next = LoopClock::now() + step;
      return next;
    }
    _graphics->FrameBegins();
    // While the first frame waits for its pictures, the game waits with it, and the pictures are
    // made in short passes one after the other.
    const bool holding = _graphics->holdingFirstFrame();
    IterateAtOnce(holding);
    if (holding) {
      Render();
      next = LoopClock::now() + step;
      return next;
    }
    // Fixed steps paced to real time; when behind, catch up a few steps and draw once. Steps in
    // the background are not frames: nothing is drawn and --frames does not count them.
    int steps = 0;
    bool advanced = false;
    while (LoopClock::now() >= next && steps < 4 && !quitRequested() && (maxFrames < 0 || frames < maxFrames)) {
      const uint64_t before = Time::frameCount();
      Step();
      next += step;
      ++steps;
      if (Time::frameCount() != before) {
        ++frames;
        advanced = true;
      }
    }
    if (steps == 4) next = LoopClock::now() + step;
    if (advanced) Render();
    return next;
  });
}

}  // namespace engine
