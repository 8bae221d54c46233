#include "engine/core/MainThread.h"

namespace engine {

void TaskQueue::Post(std::function<void()> task) {
  std::lock_guard lock(_mutex);
  _tasks.push_back(std::move(task));
}

size_t TaskQueue::Drain() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(_mutex);
    tasks.swap(_tasks);
  }
  for (auto& t : tasks) t();
  return tasks.size();
}

size_t TaskQueue::PendingCount() const {
  std::lock_guard lock(_mutex);
  return _tasks.size();
}

void TaskQueue::Discard() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(_mutex);
    tasks.swap(_tasks);
  }
}

namespace {
// Other threads post while the main thread may be swapping runtimes: the installed queue is
// read and replaced under one lock.
struct FrontDoor {
  std::mutex mutex;
  TaskQueue* queue = nullptr;
};
FrontDoor& Door() {
  static FrontDoor door;
  return door;
}
}  // namespace

void MainThread::Install(TaskQueue* queue) {
  std::lock_guard lock(Door().mutex);
  Door().queue = queue;
}

void MainThread::Post(std::function<void()> task) {
  std::lock_guard lock(Door().mutex);
  if (Door().queue) Door().queue->Post(std::move(task));
}

// The main thread is the only one that installs, so it may use the queue outside the lock.
size_t MainThread::Drain() { return Door().queue ? Door().queue->Drain() : 0; }
size_t MainThread::PendingCount() { return Door().queue ? Door().queue->PendingCount() : 0; }
void MainThread::Discard() {
  if (Door().queue) Door().queue->Discard();
}

}  // namespace engine
