/*
 * Builds clips either from samples already in hand or from a function that makes them later. Both
 * factories run the same format check before constructing, so the constructors can divide and
 * multiply by the channel count unchecked. A deferred clip fills its sample vector on the first
 * samples() call, and later calls return that same vector.
 */
#include "engine/audio/AudioClip.h"

#include <spdlog/spdlog.h>

namespace engine {

namespace {
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;

bool CanHold(const std::string& name, int sampleRate, int channels) {
  if (channels != 1 && channels != 2) {
    spdlog::error("Audio clip \"{}\": {} channels; only mono and stereo are supported", name, channels);
    return false;
  }
  if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
    spdlog::error("Audio clip \"{}\": sample rate {} Hz is outside {}..{} Hz", name, sampleRate, kMinSampleRate,
                  kMaxSampleRate);
    return false;
  }
  return true;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int sampleRate,
                                                  int channels) {
  if (!CanHold(name, sampleRate, channels)) return nullptr;
  // Five stereo samples leave an extra of 1 and are cut to 4, two whole frames; mono never leaves
  // any.
  if (const size_t extra = samples.size() % static_cast<size_t>(channels); extra != 0) {
    spdlog::warn("Audio clip \"{}\": {} samples do not fill whole stereo frames; the last one is dropped", name,
                 samples.size());
    samples.resize(samples.size() - extra);
  }
  return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(samples), sampleRate, channels);
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, size_t frames, int sampleRate, int channels,
                                               std::function<std::vector<int16_t>()> make,
                                               std::function<bool()> arriving) {
  // An empty `make` is refused here because samples() calls it without a check.
  if (!make || !CanHold(name, sampleRate, channels)) return nullptr;
  auto clip = std::make_shared<AudioClip>(Key{}, std::move(name), frames, sampleRate, channels, std::move(make));
  clip->_arriving = std::move(arriving);
  return clip;
}

// Members initialise in declaration order, `_frames` before `_samples`, so the size is read before
// the vector is moved from.
AudioClip::AudioClip(Key, std::string name, std::vector<int16_t> samples, int sampleRate, int channels)
    : _name(std::move(name)),
      _frames(samples.size() / static_cast<size_t>(channels)),
      _sampleRate(sampleRate),
      _channels(channels),
      _samples(std::move(samples)) {}

AudioClip::AudioClip(Key, std::string name, size_t frames, int sampleRate, int channels,
                     std::function<std::vector<int16_t>()> make)
    : _name(std::move(name)),
      _frames(frames),
      _sampleRate(sampleRate),
      _channels(channels),
      _make(std::move(make)),
      _deferred(true) {}

const std::vector<int16_t>& AudioClip::samples() const {
  if (!_deferred) return _samples;
  // If `_make` throws, the once flag stays unset and `_make` is still held, so the next caller
  // tries again.
  std::call_once(_made, [this] {
    std::vector<int16_t> made = _make();
    _make = nullptr;  // frees whatever it holds
    const size_t want = _frames * static_cast<size_t>(_channels);
    if (!made.empty() && made.size() != want)
      spdlog::warn("Audio clip \"{}\": made {} samples for a clip of {}; {}", _name, made.size(), want,
                   made.size() < want ? "the rest is silence" : "the rest is cut");
    // With 100 stereo frames `want` is 200, so 150 made samples gain 50 zeros.
    made.resize(want, 0);
    _samples = std::move(made);
    // Stored last: a thread that reads true in made() also sees the filled `_samples`.
    _madeFlag.store(true, std::memory_order_release);
  });
  return _samples;
}

}  // namespace engine
