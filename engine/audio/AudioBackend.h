// What the audio device does underneath Audio: start, stop and change the loudness of voices.
// Both backends run on the main thread only.
#pragma once
#include <cstdint>
#include <limits>

#include "engine/audio/AudioClip.h"

namespace engine {

// A started voice. A handle whose voice has ended, was stopped or lost its channel reads as
// not playing; generation 0 never plays.
struct VoiceHandle {
  int channel = -1;
  uint64_t generation = 0;
};

// Game time at which a voice started at `startTime` ends; looping voices never end.
inline double VoiceEndTime(const AudioClip& clip, bool loop, double startTime) {
  return loop ? std::numeric_limits<double>::infinity() : startTime + clip.lengthSeconds();
}

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // True when nothing reaches a speaker.
  virtual bool IsSilent() const = 0;
  // `gain` is the final loudness in 0..1 (source volume times master volume, 0 when muted).
  virtual VoiceHandle Start(const AudioClip& clip, bool loop, float gain) = 0;
  virtual void Stop(VoiceHandle voice) = 0;
  virtual void SetGain(VoiceHandle voice, float gain) = 0;
  virtual bool IsPlaying(VoiceHandle voice) const = 0;
  // Holds every voice where it is (and those started meanwhile) until resumed.
  virtual void Pause(bool paused) { (void)paused; }
  // True once the device has gone (unplugged, the sound server stopped): nothing it plays is
  // heard any more and its voices no longer move on.
  virtual bool Lost() const { return false; }
  // Once a frame, after its updates: work the backend spreads over frames.
  virtual void EndFrame() {}
};

}  // namespace engine
