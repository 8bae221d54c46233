// A few threads that each run one long piece of work at a time: Start() hands every worker
// the same function (with its number), Wait() returns once all have returned from it. The
// software blitter runs its bands this way while the frame is still being recorded.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
 public:
  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int workers() const { return static_cast<int>(_threads.size()); }
  // Every worker calls work(i), i its number from 0, once; returns at once. The previous
  // work must have been waited for.
  void Start(std::function<void(int)> work);
  // Returns when every worker has returned from the work Start gave it.
  void Wait();
  bool running() const { return _running; }

  // Threads for drawing: the cores this process may run on, at most `cap`.
  static int DefaultThreads(int cap = 12);
  // Of those, the ones no other thread on the machine wants right now (the caller's own
  // included), at least 1: the cores minus the other runnable threads. Costs a few
  // microseconds (Linux reads /proc/loadavg; elsewhere every core counts as free).
  static int FreeThreads(int cap = 12);

 private:
  void Loop(int index);

  std::vector<std::jthread> _threads;
  std::mutex _mutex;
  std::condition_variable _wake, _done;
  std::function<void(int)> _work;
  std::atomic<int> _busy{0};
  unsigned _job = 0;
  bool _running = false;
  bool _stopping = false;
};

}  // namespace engine
