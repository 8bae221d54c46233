// The master's safety net: a peak limiter with a soft knee. Below the knee the signal passes
// untouched; above it the gain falls at once with the peak and recovers over the release, so the
// output approaches the ceiling but never goes past it, and no sample reaches full scale however
// many voices sum. Channels are linked, so the stereo image holds.
#pragma once
#include <cstddef>

namespace engine {

class SoftLimiter {
 public:
  static constexpr float kKnee = 0.5f;  // -6 dBFS
  // -2.5 dBFS: peaks between the samples, which a true-peak meter finds, stay under -1 dB even
  // where the limiter works hardest (measured by bench/loudness.sh).
  static constexpr float kCeiling = 0.75f;
  static constexpr float kReleaseSeconds = 0.12f;

  explicit SoftLimiter(int sampleRate);

  // In place, on interleaved float samples in -1..1 (sums beyond that are welcome).
  void Process(float* samples, size_t frames, int channels);
  // The level, 0..kCeiling, that a peak of `level` comes out at when held.
  static float Shape(float level);

 private:
  float _release;  // envelope kept per sample
  float _envelope = 0;
};

}  // namespace engine
