#include "engine/render/ThreadChoice.h"

#include <algorithm>

namespace engine {

namespace {
// Weight of the newest frame in a running mean: a few frames settle it, one slow frame does not.
constexpr double kNewest = 0.25;

void Blend(double& mean, double ms) { mean = mean > 0 ? mean + kNewest * (ms - mean) : ms; }
}  // namespace

int ThreadChoice::Next(int free) {
  _trying = false;
  if (free < 2) return 1;
  if (_oneMs <= 0) return 1;
  if (_manyMs <= 0) {
    _trying = true;
    return free;
  }
  // Threads must earn their place: on a tie or a small gain the caller draws alone.
  const bool many = ManyWin(_manyMs, _oneMs);
  if (--_untilTry <= 0) {
    _untilTry = _between;
    _trying = true;
    return many ? 1 : free;
  }
  return many ? free : 1;
}

void ThreadChoice::Took(int threads, double ms) {
  if (!(ms >= 0)) return;
  if (_trying) {
    // A try that would change the choice comes again soon; one that loses, later.
    const bool wins = threads > 1 ? ManyWin(ms, _oneMs) : !ManyWin(_manyMs, ms);
    _between = wins ? kTryEvery : std::min(_between * 2, kMostBetweenTries);
    _untilTry = _between;
    _trying = false;
  }
  Blend(threads > 1 ? _manyMs : _oneMs, ms);
}

}  // namespace engine
