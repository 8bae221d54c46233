#include "engine/render/ThreadChoice.h"

namespace engine {

namespace {
// Weight of the newest frame in a running mean: a few frames settle it, one slow frame does not.
constexpr double kNewest = 0.25;

void Blend(double& mean, double ms) { mean = mean > 0 ? mean + kNewest * (ms - mean) : ms; }
}  // namespace

int ThreadChoice::Next(int free) {
  if (free < 2) return 1;
  ++_frame;
  if (_manyMs <= 0) return free;
  if (_oneMs <= 0) return 1;
  // Threads must earn their place: on a tie the caller draws alone.
  const bool many = _manyMs < _oneMs;
  const bool tryOther = _frame % kTryEvery == 0;
  return many != tryOther ? free : 1;
}

void ThreadChoice::Took(int threads, double ms) {
  if (!(ms >= 0)) return;
  Blend(threads > 1 ? _manyMs : _oneMs, ms);
}

}  // namespace engine
