/*
 * Runs each task on its own std::thread, which starts in the constructor and is owned through
 * _state until Join.
 */
#include "engine/platform/BackgroundTask.h"

#include <thread>

namespace engine {

struct BackgroundTask::State {
  std::thread thread;
};

BackgroundTask::BackgroundTask(std::function<void()> work) : _state(std::make_shared<State>()) {
  _state->thread = std::thread(std::move(work));
}

void BackgroundTask::Join() {
  if (!_state) return;
  // Must precede the reset, since destroying a thread that is still joinable terminates the
  // program.
  if (_state->thread.joinable()) _state->thread.join();
  _state.reset();
}

void BackgroundTask::Detach(std::function<void()> work) { std::thread(std::move(work)).detach(); }

BackgroundTask BackgroundTask::Stepwise(std::function<bool()> step) {
  return BackgroundTask([step = std::move(step)] {
    while (step()) {
    }
  });
}

bool BackgroundTask::Threaded() { return true; }

}  // namespace engine
