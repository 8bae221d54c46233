/*
 * Brings a runtime up and takes it down: the world is built on the scheduler, and teardown runs
 * the other way while the front doors still work.
 */
#include "engine/core/Runtime.h"

#include "engine/core/Contract.h"
#include "engine/core/World.h"
#include "engine/routine/Scheduler.h"

namespace engine {

Runtime::Runtime() : _scheduler(std::make_unique<Scheduler>()), _world(std::make_unique<World>(*_scheduler)) {
  ENGINE_EXPECT(!_current, "only one engine at a time");
  _current = this;
  MainThread::Install(&_tasks);
}

Runtime::~Runtime() {
  _world->DestroyAll();
  // Cleared after the objects, since their destruction handlers may still schedule calls.
  _scheduler->Clear();
  MainThread::Install(nullptr);  // work posted for this world has nowhere to run
  if (_current == this) _current = nullptr;
}

void Runtime::SetApplicationPaused(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  _pauseChanged.Invoke(paused);
  _world->SendApplicationPause(paused);
}

}  // namespace engine
