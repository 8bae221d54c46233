#include "engine/platform/BackgroundTask.h"

namespace engine {

// The parts every platform shares; State, the constructor, Join and Detach are the platform's.
BackgroundTask::BackgroundTask(BackgroundTask&&) noexcept = default;

BackgroundTask& BackgroundTask::operator=(BackgroundTask&& other) noexcept {
  if (this != &other) {
    Join();
    _state = std::move(other._state);
  }
  return *this;
}

BackgroundTask::~BackgroundTask() { Join(); }

}  // namespace engine
