// The game clock. Every frame advances it by exactly one fixed step.
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr double kFixedStep = 1.0 / 60.0;

  // Game seconds since launch at the start of this frame.
  static float time() { return static_cast<float>(_time); }
  static double timeAsDouble() { return _time; }
  static float deltaTime() { return static_cast<float>(kFixedStep); }
  // 1 on the first frame; 0 before it.
  static uint64_t frameCount() { return _frameCount; }

  // Engine only.
  static void BeginFrame() {
    ++_frameCount;
    _time = static_cast<double>(_frameCount - 1) * kFixedStep;
  }
  static void Reset() {
    _frameCount = 0;
    _time = 0;
  }

 private:
  static inline double _time = 0;
  static inline uint64_t _frameCount = 0;
};

}  // namespace engine
