// Work posted from other threads (ads and analytics callbacks) runs on the main thread between
// the input poll and the physics step.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// The queue a runtime owns; safe to post to from any thread.
class TaskQueue {
 public:
  void Post(std::function<void()> task);
  // Main thread only: runs everything posted so far.
  size_t Drain();
  size_t PendingCount() const;
  // Drops everything posted and not yet run.
  void Discard();

 private:
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _tasks;
};

// The current runtime's queue. Work posted while no runtime runs has no world to run in and is
// dropped.
class MainThread {
 public:
  // Safe to call from any thread.
  static void Post(std::function<void()> task);
  // Main thread only: runs everything posted so far.
  static size_t Drain();
  static size_t PendingCount();
  // Drops everything posted and not yet run (shutdown).
  static void Discard();

  // Runtime only: the queue the calls above reach (nullptr: none).
  static void Install(TaskQueue* queue);
};

}  // namespace engine
