// Counters kept in 32-bit integers stop at their limits instead of wrapping: a profile at the
// largest apple count stays there rather than turning negative and being saved so.
#pragma once
#include <limits>

namespace game {

inline int SaturatingAdd(int value, int delta) {
  int sum = 0;
  if (!__builtin_add_overflow(value, delta, &sum)) return sum;
  return delta > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace game
