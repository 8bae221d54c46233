#include "engine/core/MainThread.h"

namespace engine {

void MainThread::Post(std::function<void()> task) {
  std::lock_guard lock(_mutex);
  _tasks.push_back(std::move(task));
}

size_t MainThread::Drain() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(_mutex);
    tasks.swap(_tasks);
  }
  for (auto& t : tasks) t();
  return tasks.size();
}

size_t MainThread::PendingCount() {
  std::lock_guard lock(_mutex);
  return _tasks.size();
}

void MainThread::Discard() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(_mutex);
    tasks.swap(_tasks);
  }
}

}  // namespace engine
