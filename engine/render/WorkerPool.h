// A few threads that share out numbered pieces of one job; the calling thread works too.
// Used to draw the bands of a software frame side by side. Waking a sleeping thread takes
// tens of microseconds, so a caller that knows a job is coming calls Wake() first: the
// threads then wait for it awake, for a few milliseconds at most.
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
  // `threads` in all, counting the caller; 1 runs everything on the caller.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int threads() const { return static_cast<int>(_workers.size()) + 1; }
  // A job comes soon: the threads get ready for it.
  void Wake();
  // Calls work(i) once for every i in [0, pieces), in any order and on any thread; returns
  // when all are done. Not re-entrant.
  void Run(int pieces, const std::function<void(int)>& work);

  // Threads for drawing: the machine's cores, at most `cap`.
  static int DefaultThreads(int cap = 8);

 private:
  void Loop();
  void Share();

  std::vector<std::jthread> _workers;
  std::mutex _mutex;
  std::condition_variable _wake, _done;
  const std::function<void(int)>* _work = nullptr;
  int _pieces = 0;
  std::atomic<int> _next{0};
  std::atomic<int> _busy{0};
  std::atomic<unsigned> _job{0};   // jobs posted
  std::atomic<unsigned> _call{0};  // Wake() calls
  std::atomic<bool> _stopping{false};
};

}  // namespace engine
