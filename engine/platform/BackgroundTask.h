// Work that runs off the main thread where the platform has threads. Without threads (the
// browser build) the work waits in the main-thread queue and runs between two frames, or at
// once when joined first, so code that starts and joins it reads the same everywhere.
#pragma once
#include <functional>
#include <memory>

namespace engine {

class BackgroundTask {
 public:
  BackgroundTask() = default;
  explicit BackgroundTask(std::function<void()> work);
  BackgroundTask(BackgroundTask&&) noexcept;
  BackgroundTask& operator=(BackgroundTask&&) noexcept;
  ~BackgroundTask();  // joins

  bool Joinable() const { return _state != nullptr; }
  // Returns once the work has run.
  void Join();
  // Starts work that nobody waits for.
  static void Detach(std::function<void()> work);
  // Long work cut into steps: `step` is called until it returns false. With threads the steps
  // run back to back on the worker; without, one step between two frames, so no frame waits
  // for all of them. A Join runs the steps still to come.
  static BackgroundTask Stepwise(std::function<bool()> step);
  // False where the platform has one thread only: code that keeps a thread of its own runs
  // that thread's work inline instead.
  static bool Threaded();

 private:
  struct State;
  std::shared_ptr<State> _state;
};

}  // namespace engine
