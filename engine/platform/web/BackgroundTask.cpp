#include "engine/platform/BackgroundTask.h"

#include "engine/core/MainThread.h"

namespace engine {

// One thread only: the work is queued for the main thread and runs once, whichever comes
// first, the queue or a Join. Stepwise work takes one step each time the queue is run (once a
// frame) and queues itself again until it is done.
struct BackgroundTask::State {
  std::function<bool()> step;
  void RunOnce() {
    if (step && !step()) step = nullptr;
  }
  void RunAll() {
    while (step) RunOnce();
  }
  static void Queue(const std::shared_ptr<State>& state) {
    MainThread::Post([state] {
      state->RunOnce();
      if (state->step) Queue(state);
    });
  }
};

BackgroundTask::BackgroundTask(std::function<void()> work) : _state(std::make_shared<State>()) {
  _state->step = [work = std::move(work)] {
    work();
    return false;
  };
  State::Queue(_state);
}

BackgroundTask BackgroundTask::Stepwise(std::function<bool()> step) {
  BackgroundTask task;
  task._state = std::make_shared<State>();
  task._state->step = std::move(step);
  State::Queue(task._state);
  return task;
}

void BackgroundTask::Join() {
  if (!_state) return;
  _state->RunAll();
  _state.reset();
}

void BackgroundTask::Detach(std::function<void()> work) { MainThread::Post(std::move(work)); }

bool BackgroundTask::Threaded() { return false; }

}  // namespace engine
