/*
 * Derives both clocks from frame counts instead of summing steps, so rounding errors do not build
 * up.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace engine {

void FrameClock::BeginFrame(bool held) {
  // A held first frame is not counted, since 1 - 1 - 1 would wrap around in unsigned arithmetic.
  if (held && _frameCount > 0) ++_heldFrames;
  ++_frameCount;
  _realtime = static_cast<double>(_frameCount - 1) * Time::kFixedStep;
  _time = static_cast<double>(_frameCount - 1 - _heldFrames) * Time::kFixedStep;
}

double Time::timeAsDouble() {
  const Runtime* runtime = Runtime::Current();
  return runtime ? runtime->clock().time() : 0;
}

double Time::realtimeSinceStartup() {
  const Runtime* runtime = Runtime::Current();
  return runtime ? runtime->clock().realtime() : 0;
}

uint64_t Time::frameCount() {
  const Runtime* runtime = Runtime::Current();
  return runtime ? runtime->clock().frameCount() : 0;
}

}  // namespace engine
