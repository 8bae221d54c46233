// The game clock. Every frame advances it by exactly one fixed step.
#pragma once
#include <cstdint>

namespace engine {

// The clock a runtime owns.
class FrameClock {
 public:
  double time() const { return _time; }
  double realtime() const { return _realtime; }
  uint64_t frameCount() const { return _frameCount; }
  // A held frame counts, but game time stands still in it.
  void BeginFrame(bool held = false);

 private:
  double _time = 0;
  double _realtime = 0;
  uint64_t _heldFrames = 0;
  uint64_t _frameCount = 0;
};

// The current runtime's clock; with no runtime, frame 0 at time 0.
class Time {
 public:
  static constexpr double kFixedStep = 1.0 / 60.0;

  // Game seconds since launch at the start of this frame; it stands still while the game is held.
  static float time() { return static_cast<float>(timeAsDouble()); }
  static double timeAsDouble();
  // Seconds of frames since launch, held ones included (what a finger on the screen lives by).
  static double realtimeSinceStartup();
  static float deltaTime() { return static_cast<float>(kFixedStep); }
  // 1 on the first frame; 0 before it.
  static uint64_t frameCount();
};

}  // namespace engine
