#include "engine/audio/SilentBackend.h"

#include "engine/core/Time.h"

namespace engine {

namespace {
// Frame times are sums of 1/60 s steps; a voice that ends on a frame boundary has ended then.
constexpr double kTimeSlack = 1e-9;
}  // namespace

VoiceHandle SilentBackend::Start(const AudioClip& clip, bool loop, float gain) {
  (void)gain;
  const uint64_t generation = _nextGeneration++;
  _endTimes[generation] = VoiceEndTime(clip, loop, Time::timeAsDouble());
  return {0, generation};
}

void SilentBackend::Stop(VoiceHandle voice) { _endTimes.erase(voice.generation); }

bool SilentBackend::IsPlaying(VoiceHandle voice) const {
  auto it = _endTimes.find(voice.generation);
  return it != _endTimes.end() && Time::timeAsDouble() < it->second - kTimeSlack;
}

}  // namespace engine
