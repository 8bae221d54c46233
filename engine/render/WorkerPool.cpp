#include "engine/render/WorkerPool.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SPLINTER_PAUSE() _mm_pause()
#else
#define SPLINTER_PAUSE() std::this_thread::yield()
#endif

namespace engine {

namespace {

// How long an awake thread waits for a job (or the caller for the threads) before sleeping.
constexpr auto kSpin = std::chrono::milliseconds(3);

template <typename Done>
bool SpinUntil(Done&& done) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (int i = 0; !done(); ++i) {
    SPLINTER_PAUSE();
    if (i % 64 == 0 && std::chrono::steady_clock::now() > until) return done();
  }
  return true;
}

}  // namespace

WorkerPool::WorkerPool(int threads) {
  for (int i = 1; i < threads; ++i) _workers.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  _workers.clear();  // joins
}

int WorkerPool::DefaultThreads(int cap) {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::max(cap, 1));
}

void WorkerPool::Wake() {
  if (_workers.empty()) return;
  {
    std::lock_guard lock(_mutex);
    _call.fetch_add(1);
  }
  _wake.notify_all();
}

void WorkerPool::Share() {
  for (int i = _next.fetch_add(1); i < _pieces; i = _next.fetch_add(1)) (*_work)(i);
}

void WorkerPool::Run(int pieces, const std::function<void(int)>& work) {
  if (pieces <= 0) return;
  if (_workers.empty() || pieces == 1) {
    for (int i = 0; i < pieces; ++i) work(i);
    return;
  }
  _work = &work;
  _pieces = pieces;
  _next = 0;
  _busy = static_cast<int>(_workers.size());
  {
    std::lock_guard lock(_mutex);
    _job.fetch_add(1, std::memory_order_release);
  }
  _wake.notify_all();
  Share();
  if (!SpinUntil([this] { return _busy.load(std::memory_order_acquire) == 0; })) {
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _busy.load() == 0; });
  }
  _work = nullptr;
}

void WorkerPool::Loop() {
  unsigned seenJob = 0, seenCall = 0;
  for (;;) {
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [&] { return _stopping || _job != seenJob || _call != seenCall; });
      if (_stopping) return;
      seenCall = _call;
    }
    if (!SpinUntil([&] { return _job.load(std::memory_order_acquire) != seenJob || _stopping; })) continue;
    if (_stopping) return;
    seenJob = _job.load(std::memory_order_acquire);
    Share();
    if (_busy.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::lock_guard lock(_mutex);
      _done.notify_one();
    }
  }
}

}  // namespace engine
