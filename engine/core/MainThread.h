// Work posted from other threads (ads and analytics callbacks) runs on the main thread between
// the input poll and the physics step.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThread {
 public:
  // Safe to call from any thread.
  static void Post(std::function<void()> task);
  // Main thread only: runs everything posted so far.
  static size_t Drain();
  static size_t PendingCount();
  // Drops everything posted and not yet run (shutdown, or a world that is gone).
  static void Discard();

 private:
  static inline std::mutex _mutex;
  static inline std::vector<std::function<void()>> _tasks;
};

}  // namespace engine
