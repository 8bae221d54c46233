#include "engine/audio/AudioClip.h"

#include <spdlog/spdlog.h>

namespace engine {

namespace {
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int sampleRate,
                                                  int channels) {
  if (channels != 1 && channels != 2) {
    spdlog::error("Audio clip \"{}\": {} channels; only mono and stereo are supported", name, channels);
    return nullptr;
  }
  if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
    spdlog::error("Audio clip \"{}\": sample rate {} Hz is outside {}..{} Hz", name, sampleRate, kMinSampleRate,
                  kMaxSampleRate);
    return nullptr;
  }
  if (const size_t extra = samples.size() % static_cast<size_t>(channels); extra != 0) {
    spdlog::warn("Audio clip \"{}\": {} samples do not fill whole stereo frames; the last one is dropped", name,
                 samples.size());
    samples.resize(samples.size() - extra);
  }
  return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(samples), sampleRate, channels);
}

AudioClip::AudioClip(Key, std::string name, std::vector<int16_t> samples, int sampleRate, int channels)
    : _name(std::move(name)), _samples(std::move(samples)), _sampleRate(sampleRate), _channels(channels) {}

}  // namespace engine
