// Busy-waiting for a short while, for threads that expect what they wait for within
// microseconds: going to sleep and being woken costs tens of them. Longer than that, a spinning
// thread only takes a core from the one it waits for when the machine is busy.
#pragma once
#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace engine {

inline constexpr auto kShortSpin = std::chrono::microseconds(50);

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Spins until done() or `limit` has passed; returns done().
template <typename Done>
bool SpinFor(std::chrono::microseconds limit, Done&& done) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (unsigned i = 1; !done(); ++i) {
    SpinPause();
    if (i % 64 == 0 && std::chrono::steady_clock::now() > until) return done();
  }
  return true;
}

}  // namespace engine
