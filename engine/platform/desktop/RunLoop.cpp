/*
 * Runs the passes on the caller's thread, sleeping between them.
 */
#include "engine/platform/RunLoop.h"

#include <thread>

namespace engine {

// A wake time already past starts the next pass without a sleep.
void RunLoop(std::function<std::optional<LoopClock::time_point>()> iteration) {
  while (const auto wake = iteration()) std::this_thread::sleep_until(*wake);
}

void IterateAtOnce(bool) {}

bool LoopReturns() { return true; }

void AbandonLoop() {}

}  // namespace engine
