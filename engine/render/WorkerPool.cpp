#include "engine/render/WorkerPool.h"

#include <algorithm>
#include <chrono>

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
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::max(cap, 1));
}

void WorkerPool::Start(std::function<void(int)> work) {
  if (_threads.empty()) return;
  {
    std::lock_guard lock(_mutex);
    _work = std::move(work);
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
      std::lock_guard lock(_mutex);
      _done.notify_one();
    }
  }
}

}  // namespace engine
