// What the component model runs on: the world, the scheduler of routines and delayed calls,
// the game clock, the scenes, the main-thread queue and the shared random source. One runtime at a time is current (the
// engine owns it); the static front doors (Time, SceneManager, MainThread, CreateObject,
// Instantiate, Destroy, StartCoroutine) reach it.
#pragma once
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

class World;
class Scheduler;

class Runtime {
 public:
  // Becomes the current runtime; only one exists at a time.
  Runtime();
  // Destroys every object first, while the runtime is still current.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // nullptr when no engine runs.
  static Runtime* Current() { return _current; }

  World& world() { return *_world; }
  Scheduler& scheduler() { return *_scheduler; }
  FrameClock& clock() { return _clock; }
  const FrameClock& clock() const { return _clock; }
  SceneRegistry& scenes() { return _scenes; }
  TaskQueue& tasks() { return _tasks; }
  // What Random draws from; seeded like a fresh generator named "Random" as the runtime starts.
  Rng& random() { return _random; }

  void RequestQuit() { _quit = true; }
  bool quitRequested() const { return _quit; }

  // The application goes to the background or comes back. A change runs `pauseChanged` (the
  // subsystems: sound) and then every component's OnApplicationPause.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return _paused; }
  Event<bool>& pauseChanged() { return _pauseChanged; }

  // The game is held (a full-screen ad is up): frames still run, draw and take input, but game
  // time stands still, and routines, delayed calls, tweens and physics wait; only components
  // that run while held (the ad's own screens) are updated.
  void SetGameHeld(bool held) { _held = held; }
  bool gameHeld() const { return _held; }

 private:
  static inline Runtime* _current = nullptr;
  FrameClock _clock;
  TaskQueue _tasks;
  SceneRegistry _scenes;
  Rng _random{"Random"};
  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<World> _world;
  Event<bool> _pauseChanged;
  bool _quit = false;
  bool _paused = false;
  bool _held = false;
};

}  // namespace engine
