// A sound: 16-bit PCM samples, shared by every source that plays it and never changed after
// it is made.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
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

  AudioClip(Key, std::string name, std::vector<int16_t> samples, int sampleRate, int channels);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return _name; }
  const std::vector<int16_t>& samples() const { return _samples; }
  int sampleRate() const { return _sampleRate; }
  int channels() const { return _channels; }
  // Samples per channel.
  size_t sampleFrames() const { return _samples.size() / static_cast<size_t>(_channels); }
  float length() const { return static_cast<float>(lengthSeconds()); }
  double lengthSeconds() const { return static_cast<double>(sampleFrames()) / _sampleRate; }

 private:
  friend class MixerBackend;

  std::string _name;
  std::vector<int16_t> _samples;
  int _sampleRate;
  int _channels;
  // The sound device's copy, converted to its format on first play and freed with the clip.
  mutable std::shared_ptr<void> _deviceCopy;
  mutable uint64_t _deviceFormat = 0;
};

}  // namespace engine
