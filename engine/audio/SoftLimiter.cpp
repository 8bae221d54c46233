#include "engine/audio/SoftLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

SoftLimiter::SoftLimiter(int sampleRate)
    : _release(std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(sampleRate, 1))))) {}

float SoftLimiter::Shape(float level) {
  if (level <= kKnee) return level;
  constexpr float kRoom = kCeiling - kKnee;
  return std::min(kCeiling, kKnee + kRoom * std::tanh((level - kKnee) / kRoom));
}

// The envelope rises with every peak at once and falls back smoothly; the gain keeps the
// envelope's own level on the soft curve, and every sample is at most the envelope.
void SoftLimiter::Process(float* samples, size_t frames, int channels) {
  for (size_t f = 0; f < frames; ++f) {
    float* frame = samples + f * static_cast<size_t>(channels);
    float peak = 0;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
    _envelope = std::max(peak, _envelope * _release);
    if (_envelope <= kKnee) continue;
    const float gain = Shape(_envelope) / _envelope;
    for (int c = 0; c < channels; ++c) frame[c] = std::clamp(frame[c] * gain, -kCeiling, kCeiling);  // past rounding
  }
}

}  // namespace engine
