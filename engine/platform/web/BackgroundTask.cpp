#include "engine/platform/BackgroundTask.h"

#include "engine/core/MainThread.h"

namespace engine {

// One thread only: the work is queued for the main thread and runs once, whichever comes
// first, the queue or a Join.
struct BackgroundTask::State {
  std::function<void()> work;
  void RunOnce() {
    if (!work) return;
    auto w = std::move(work);
    work = nullptr;
    w();
  }
};

BackgroundTask::BackgroundTask(std::function<void()> work) : _state(std::make_shared<State>()) {
  _state->work = std::move(work);
  MainThread::Post([state = _state] { state->RunOnce(); });
}

void BackgroundTask::Join() {
  if (!_state) return;
  _state->RunOnce();
  _state.reset();
}

void BackgroundTask::Detach(std::function<void()> work) { MainThread::Post(std::move(work)); }

bool BackgroundTask::Threaded() { return false; }

}  // namespace engine
