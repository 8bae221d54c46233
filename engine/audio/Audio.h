// The audio device: SDL2_mixer when windowed, a silent recorder when headless or when no
// sound device opens (and while it opens). Game code plays sounds through AudioSource; this
// holds the voices.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Installed.h"

namespace engine {

struct EngineConfig;
class MixerOpener;

// Identifies a voice started through Audio; 0 is no voice.
using VoiceId = uint64_t;

// Where a voice is mixed: every voice's loudness is its own volume times its bus's volume times
// the master volume.
enum class AudioBus { Effects, Music };

// One sound started while the backend was silent, in the order started.
struct PlayRecord {
  std::string clipName;
  float volume = 1;    // source volume times one-shot scale, before bus and master volume
  bool muted = false;  // the source was muted: the sound ran its course without being heard
  bool loop = false;
  AudioBus bus = AudioBus::Effects;
  uint64_t frame = 0;  // Time::frameCount() when it started
  double time = 0;     // Time::timeAsDouble() when it started
  std::string sourceObjectName;
  bool audible() const { return !muted && volume > 0; }
};

// A voice that is playing now, muted ones included.
struct PlayingSound {
  VoiceId id = 0;
  std::string clipName;
  std::string sourceObjectName;
  float volume = 1;  // as in PlayRecord; follows later changes of the source
  bool muted = false;
  bool loop = false;
  AudioBus bus = AudioBus::Effects;
  double startTime = 0;  // game seconds
  double endTime = 0;    // game seconds; infinity while looping
};

class Audio : public Installed<Audio> {
 public:
  explicit Audio(const EngineConfig& config);
  explicit Audio(std::unique_ptr<AudioBackend> backend);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Called by the engine at the end of every frame: forgets voices that have ended. Windowed,
  // the call after the first frame was drawn starts opening the sound device on a worker thread
  // and a later one takes it into use; until then sounds run silently, and those still running
  // then are started on it. A device that goes away mid-game leaves the voices running silently
  // while a device is looked for every few seconds; the one found takes them up.
  static constexpr int kDeviceRetryFrames = 180;
  void EndFrame();
  // Waits until the sound device has opened or failed to, and takes it into use.
  void WaitForDevice();

  bool IsSilent() const { return _backend->IsSilent(); }
  // True while sounds may reach a speaker: a device plays them or is still being opened.
  bool WillSound() const { return _device == Device::Wanted || _device == Device::Opening || !IsSilent(); }
  // The device went away and none has come back yet.
  bool DeviceLost() const { return _lost; }
  // While the application is in the background every voice holds where it is.
  void Pause(bool paused);
  float MasterVolume() const { return _master; }
  // 0..1; applies at once to every playing voice.
  void MasterVolume(float volume);
  // The gain staging of the mix, set from measuring it (bench/loudness.sh): a run of play at
  // about -18 LUFS, the music alone -23 to -25 LUFS, a burst of throwing some 9 LU over it. One
  // effect stays under the knee of the master's limiter, which takes in the busiest moments.
  static constexpr float kEffectsBusVolume = 0.47f;  // -6.6 dB
  static constexpr float kMusicBusVolume = 0.45f;    // -6.9 dB
  float BusVolume(AudioBus bus) const;
  // 0..1; applies at once to the bus's playing voices.
  void BusVolume(AudioBus bus, float volume);

  // Kept only while the backend is silent (headless runs, no sound device).
  const std::vector<PlayRecord>& Recorded() const { return _records; }
  void ClearRecords() { _records.clear(); }
  std::vector<PlayingSound> Playing() const;

  // Voices, for AudioSource. `volume` is 0..1 before bus and master volume; a muted voice plays at
  // zero loudness. Returns 0 when there is no clip, the clip is still arriving (see
  // AudioClip::arriving) or the device drops the voice.
  VoiceId Play(std::shared_ptr<AudioClip> clip, float volume, bool muted, bool loop, std::string sourceName,
               AudioBus bus = AudioBus::Effects);
  void Stop(VoiceId id);
  void SetVolume(VoiceId id, float volume, bool muted);
  bool IsPlaying(VoiceId id) const;
  // Seconds into the clip, wrapping while looping; 0 once the voice has ended.
  double PlaybackTime(VoiceId id) const;

 private:
  struct Voice {
    VoiceId id = 0;
    VoiceHandle handle;
    std::shared_ptr<AudioClip> clip;
    std::string sourceName;
    float volume = 1;
    bool muted = false;
    bool loop = false;
    AudioBus bus = AudioBus::Effects;
    double startTime = 0;
  };
  float Gain(const Voice& voice) const;
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  void Record(const Voice& voice);

  void OpenDevice();
  void TakeDevice();
  void LoseDevice();

  enum class Device { None, Wanted, Opening, Settled };
  Device _device = Device::None;  // headless: None
  int _framesEnded = 0;
  bool _lost = false;
  int _framesLost = 0;
  std::unique_ptr<MixerOpener> _opener;  // outlives the backend it made: declared first
  std::unique_ptr<AudioBackend> _backend;
  std::vector<Voice> _voices;
  std::vector<PlayRecord> _records;
  float _master = 1;
  float _effectsBus = kEffectsBusVolume;
  float _musicBus = kMusicBusVolume;
  bool _paused = false;
  VoiceId _nextId = 1;
};

}  // namespace engine
