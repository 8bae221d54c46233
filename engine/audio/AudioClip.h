// A sound: 16-bit PCM samples, shared by every source that plays it and never changed after
// it is made. A deferred clip knows its length from the start and makes its samples only when
// they are first asked for, so a sound that is only timed (headless, no sound device) is never
// made.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  class Key {
    explicit Key() = default;
    friend class AudioClip;
  };

 public:
  // `samples` are interleaved when `channels` is 2. Returns nullptr (with a log line) for a
  // rate outside 8000..192000 Hz or a channel count other than 1 or 2; a trailing partial
  // frame is dropped.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples, int sampleRate,
                                                int channels);

  // A clip of `frames` frames whose samples `make` gives when first asked for. `make` runs once,
  // on whichever thread asks first (any thread); others asking meanwhile wait for it. No
  // samples (a making called off) is silence; others that do not fill the clip are padded with
  // silence or cut, with a log line. Same checks and nullptr as FromSamples.
  // `arriving`, where given, says whether the samples may still come ready made from elsewhere
  // (the browser's page brings the effects once the first frame is out): until then a clip not
  // made yet is not played, rather than made in the frame that plays it.
  static std::shared_ptr<AudioClip> Deferred(std::string name, size_t frames, int sampleRate, int channels,
                                             std::function<std::vector<int16_t>()> make,
                                             std::function<bool()> arriving = nullptr);

  AudioClip(Key, std::string name, std::vector<int16_t> samples, int sampleRate, int channels);
  AudioClip(Key, std::string name, size_t frames, int sampleRate, int channels,
            std::function<std::vector<int16_t>()> make);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return _name; }
  // Makes a deferred clip's samples first. Any thread.
  const std::vector<int16_t>& samples() const;
  // False for a deferred clip whose samples nobody has asked for yet.
  bool made() const { return !_deferred || _madeFlag.load(std::memory_order_acquire); }
  // A deferred clip not made yet whose samples may still arrive ready made. Main thread.
  bool arriving() const { return _arriving && !made() && _arriving(); }
  int sampleRate() const { return _sampleRate; }
  int channels() const { return _channels; }
  // Samples per channel; known without the samples.
  size_t sampleFrames() const { return _frames; }
  float length() const { return static_cast<float>(lengthSeconds()); }
  double lengthSeconds() const { return static_cast<double>(sampleFrames()) / _sampleRate; }

 private:
  friend class MixerBackend;

  std::string _name;
  size_t _frames;
  int _sampleRate;
  int _channels;
  mutable std::vector<int16_t> _samples;  // written once, under _made, for a deferred clip
  mutable std::function<std::vector<int16_t>()> _make;
  std::function<bool()> _arriving;
  mutable std::once_flag _made;
  mutable std::atomic<bool> _madeFlag{false};
  bool _deferred = false;
  // The sound device's copy, converted to its format on first play and freed with the clip.
  mutable std::shared_ptr<void> _deviceCopy;
  mutable uint64_t _deviceFormat = 0;
};

}  // namespace engine
