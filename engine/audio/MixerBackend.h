// The SDL2_mixer backend: one device at 44100 Hz stereo with a fixed set of channels. Clips
// are converted to the device's format on first play; where the mixer runs on the page's one
// thread, a long clip at the device's rate is converted its first seconds at once and the rest
// in a share of the following frames, well ahead of where it is played. Voices are mixed in 32-bit float, where
// their sum is not clipped, and the master's soft limiter then brings it under full scale
// before SDL hands it to the sound card in the card's own format.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoftLimiter.h"

union SDL_Event;

namespace engine {

class MixerBackend final : public AudioBackend {
 public:
  // Enough for a burst of knife hits, pickups and clicks on top of music and a ticking loop.
  static constexpr int kChannels = 24;
  static constexpr int kRequestedRate = 44100;

  // Opens the default sound device; nullptr with the reason in `error` when it cannot.
  static std::unique_ptr<MixerBackend> Open(std::string* error = nullptr);
  // The two halves of Open. StartSubsystem runs on the main thread (SDL's subsystem start is
  // not thread-safe); OpenDevice may run on any thread once it has, and leaves the subsystem
  // running when it fails. The backend stops the subsystem when it is destroyed.
  static bool StartSubsystem(std::string* error);
  static std::unique_ptr<MixerBackend> OpenDevice(std::string* error);
  ~MixerBackend() override;
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  bool IsSilent() const override { return false; }
  // With every channel busy, the oldest non-looping voice gives up its channel; loops are
  // never cut. Only when every channel holds a loop is the new voice dropped.
  VoiceHandle Start(const AudioClip& clip, bool loop, float gain) override;
  void Stop(VoiceHandle voice) override;
  void SetGain(VoiceHandle voice, float gain) override;
  bool IsPlaying(VoiceHandle voice) const override;
  void Pause(bool paused) override;
  bool Lost() const override { return _lost.load(std::memory_order_acquire); }

  // The format the device opened with (SDL audio format code).
  int frequency() const { return _frequency; }
  int channels() const { return _channels; }
  uint16_t format() const { return _format; }
  // The clip as the device plays it; empty before its first play here.
  std::span<const uint8_t> DevicePcm(const AudioClip& clip) const;

  // Converted at a clip's first play when it is converted in slices.
  static constexpr double kLeadSeconds = 2.0;
  // Each frame's share of time for the rest, at the least as much as has been played since,
  // twice over.
  static constexpr double kSliceShareSeconds = 0.0005;
  // Where the mixer mixes on the main thread (no threads; tests set it).
  void convertInSlices(bool on) { _inSlices = on; }
  // Converts the rest of the clips started with it a share at a time.
  void EndFrame() override;
  // Frames of clips still to convert.
  size_t framesToConvert() const;

 private:
  struct DeviceCopy;
  // Who holds each channel. Generations grow with every start, so they also order voices by age.
  struct Slot {
    uint64_t generation = 0;
    bool loop = false;
  };
  MixerBackend(int frequency, uint16_t format, int channels);
  static void PostMix(void* backend, uint8_t* stream, int bytes);
  // Sees SDL's events as they are raised, on whichever thread raises them.
  static int WatchEvents(void* backend, SDL_Event* event);
  uint64_t FormatKey() const;
  DeviceCopy* CopyFor(const AudioClip& clip);
  std::vector<uint8_t> Convert(const AudioClip& clip) const;
  // The clip needs only its sample type and channel count changed.
  bool AtDeviceRate(const AudioClip& clip) const;
  // The frames of a copy in slices converted up to `to`, from where it was.
  void ConvertFrames(DeviceCopy& copy, size_t to) const;
  int PickChannel() const;
  bool Owns(VoiceHandle voice) const;

  int _frequency;
  uint16_t _format;
  int _channels;
  std::vector<Slot> _slots;
  uint64_t _nextGeneration = 1;
  bool _reportedFull = false;
  bool _paused = false;
  std::atomic<bool> _lost{false};
  bool _inSlices = false;
  std::vector<std::weak_ptr<DeviceCopy>> _converting;
  // Used by the mixer's thread only, from the post-mix hook.
  std::unique_ptr<SoftLimiter> _limiter;
};

}  // namespace engine
