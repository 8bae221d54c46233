/*
 * Advances the frame clock and answers static reads through the current runtime.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace engine {

void FrameClock::BeginFrame() {
  ++_frameCount;
  // Multiplied, not summed, so rounding errors don't pile up; frame 61 starts at 60 / 60 = 1
  // second.
  _time = static_cast<double>(_frameCount - 1) * Time::kFixedStep;
}

double Time::timeAsDouble() {
  const Runtime* runtime = Runtime::Current();
  return runtime ? runtime->clock().time() : 0;
}

uint64_t Time::frameCount() {
  const Runtime* runtime = Runtime::Current();
  return runtime ? runtime->clock().frameCount() : 0;
}

}  // namespace engine
