// The backend of headless runs and of machines without a sound device: nothing is heard, and
// each voice plays for its clip's length in game time, so is-playing reads as on a device.
#pragma once
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentBackend final : public AudioBackend {
 public:
  bool IsSilent() const override { return true; }
  VoiceHandle Start(const AudioClip& clip, bool loop, float gain) override;
  void Stop(VoiceHandle voice) override;
  void SetGain(VoiceHandle voice, float gain) override { (void)voice, (void)gain; }
  bool IsPlaying(VoiceHandle voice) const override;

 private:
  // Game time each voice ends at, by generation.
  std::unordered_map<uint64_t, double> _endTimes;
  uint64_t _nextGeneration = 1;
};

}  // namespace engine
