// Runs every tween once per frame, after timed routines.
#pragma once
#include <cstddef>

namespace engine {

class TweenManager {
 public:
  void Update(float deltaSeconds);
  void Clear();
  size_t ActiveCount() const { return 0; }
};

}  // namespace engine
