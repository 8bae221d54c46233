#include "engine/core/Engine.h"

#include <cassert>
#include <chrono>

#include "engine/audio/Audio.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Page.h"
#include "engine/platform/RunLoop.h"
#include "engine/render/Graphics.h"
#include "engine/routine/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"

namespace engine {

Engine::Engine(EngineConfig config) : _config(std::move(config)) {
  assert(!_current && "only one engine at a time");
  _current = this;
  if (_config.assetsDir.empty()) _config.assetsDir = std::filesystem::path(SPLINTER_SOURCE_DIR) / "assets";
  Time::Reset();
  _scheduler = std::make_unique<Scheduler>();
  _tweens = std::make_unique<TweenManager>();
  _physics = std::make_unique<Physics2D>();
  _input = std::make_unique<InputSystem>(_config);
  _events = std::make_unique<EventSystem>();
  _audio = std::make_unique<Audio>(_config);
  _graphics = std::make_unique<Graphics>(_config);
  _input->SetWindowBridge({[this](const SDL_Event& e) { _graphics->HandleEvent(e); },
                           [this](int x, int y) { return _graphics->WindowToLogical(x, y); }});
  _graphics->AddOverlay([this](Painter& painter) { _events->Draw(*_world, painter); });
  _world = std::make_unique<World>();
}

Engine::~Engine() {
  // Objects go first: their components release bodies, sources and textures held by the
  // subsystems.
  _world->DestroyAll();
  _scheduler->Clear();
  _tweens->Clear();
  _world.reset();
  _graphics.reset();
  _audio.reset();
  _events.reset();
  _input.reset();
  _physics.reset();
  _tweens.reset();
  _scheduler.reset();
  SceneManager::Reset();
  MainThread::Discard();  // work posted for this world has nowhere to run
  _current = nullptr;
}

Engine& Engine::Get() {
  assert(_current && "no engine");
  return *_current;
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  _audio->Pause(paused);
  _world->SendApplicationPause(paused);
}

void Engine::Step() {
  if (Time::frameCount() == 0) SceneManager::ApplyPendingLoad();
  if (_paused) {
    _input->Poll(*this);  // hears of the return; the frame after it runs as usual
    MainThread::Drain();
    return;
  }
  Time::BeginFrame();
  _input->Poll(*this);                 // 1. input
  MainThread::Drain();                 // 2. events posted from other threads
  if (onFrameStart) onFrameStart();
  _events->Process(*_world, *_input);  //    pointer over UI, clicks
  _physics->Step(static_cast<float>(Time::kFixedStep));  // 3. physics, then contact callbacks
  _world->RunStarts();                 // 4.
  _world->RunUpdates();                // 5.
  _scheduler->Tick();                  // 6. routines and delayed calls
  _tweens->Update(Time::deltaTime());  // 7.
  _world->EndOfFrame();                // 8. destruction, then a pending scene load
  SceneManager::ApplyPendingLoad();
  _audio->EndFrame();
}

void Engine::Render() {
  _graphics->Render(*_world);
  Page::FrameDrawn();
}

void Engine::Frame() {
  const bool paused = _paused;
  Step();
  if (!paused && (!_config.headless || _graphics->RenderRequested())) Render();
}

void Engine::Run(long maxFrames) {
  const auto step = std::chrono::duration_cast<LoopClock::duration>(std::chrono::duration<double>(Time::kFixedStep));
  auto next = LoopClock::now();
  long frames = 0;
  RunLoop([this, maxFrames, step, next, frames]() mutable -> std::optional<LoopClock::time_point> {
    if (_quit || (maxFrames >= 0 && frames >= maxFrames)) return std::nullopt;
    if (_config.headless) {
      Frame();
      ++frames;
      return LoopClock::now();
    }
    // Fixed steps paced to real time; when behind, catch up a few steps and draw once. Steps in
    // the background are not frames: nothing is drawn and --frames does not count them.
    int steps = 0;
    bool advanced = false;
    while (LoopClock::now() >= next && steps < 4 && !_quit && (maxFrames < 0 || frames < maxFrames)) {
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
