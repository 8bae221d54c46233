/*
 * Hands one function to a fixed set of threads and counts them back in. Start raises a job number
 * under the mutex, a worker in Loop sees it differ from the last one it ran, and the last worker
 * to finish signals Wait. The workers don't touch _running, a plain bool, so Start and Wait belong
 * to one owning thread.
 */
#include "engine/render/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#if defined(__linux__)
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

#include "engine/render/Spin.h"

namespace engine {

WorkerPool::WorkerPool(int workers) {
  for (int i = 0; i < workers; ++i) _threads.emplace_back([this, i] { Loop(i); });
}

WorkerPool::~WorkerPool() {
  if (_running) Wait();
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  _threads.clear();  // joins
}

int WorkerPool::DefaultThreads(int cap) {
  int cores = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
#endif
  return std::clamp(cores, 1, std::max(cap, 1));
}

int WorkerPool::FreeThreads(int cap) {
  const int cores = DefaultThreads(1 << 16);
  int runnable = 1;
#if defined(__linux__)
  // "0.52 0.58 0.59 3/467 12345": the fourth field is runnable threads / all threads. The file
  // stays open: reading it again from the start costs a fraction of opening it.
  static const int loadavg = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  char text[128];
  const ssize_t got = loadavg >= 0 ? ::pread(loadavg, text, sizeof text - 1, 0) : -1;
  if (got > 0) {
    text[got] = '\0';
    double a, b, c;
    if (std::sscanf(text, "%lf %lf %lf %d/", &a, &b, &c, &runnable) != 4) runnable = 1;
  }
#endif
  // The caller is itself one of the runnable threads, hence the minus one: 8 cores with 3 runnable
  // leave 8 - 2 = 6. When the read fails, runnable is still 1 and no core is taken off.
  return std::clamp(cores - (std::max(runnable, 1) - 1), 1, std::max(cap, 1));
}

void WorkerPool::Start(std::function<void(int)> work) {
  if (_threads.empty()) return;
  {
    std::lock_guard lock(_mutex);
    _work = std::move(work);
    // Set before the new job number can be seen, because workers count this down as they return.
    _busy = static_cast<int>(_threads.size());
    ++_job;
  }
  _running = true;
  _wake.notify_all();
}

void WorkerPool::Wait() {
  if (!_running) return;
  if (!SpinFor(kShortSpin, [this] { return _busy.load(std::memory_order_acquire) == 0; })) {
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _busy.load() == 0; });
  }
  _running = false;
}

void WorkerPool::Loop(int index) {
  unsigned seen = 0;
  for (;;) {
    std::function<void(int)>* work = nullptr;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [&] { return _stopping || _job != seen; });
      if (_stopping) return;
      seen = _job;
      work = &_work;
    }
    (*work)(index);
    if (_busy.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // Holding the mutex keeps the signal from falling between Wait's check of _busy and its
      // going to sleep, where it would be lost.
      std::lock_guard lock(_mutex);
      _done.notify_one();
    }
  }
}

}  // namespace engine
