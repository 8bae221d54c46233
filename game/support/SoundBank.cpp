#include "game/support/SoundBank.h"

#include "engine/audio/Synth.h"
#include "engine/core/Random.h"

namespace game {

void SoundBank::Load() {
  if (!_clips.empty()) return;
  for (const std::string& name : engine::Synth::RecipeNames()) {
    const int variants = name.rfind("music", 0) == 0 ? 1 : kVariants;
    auto& list = _clips[name];
    for (int v = 0; v < variants; ++v) {
      engine::PcmBuffer pcm = engine::Synth::Make(name, static_cast<uint32_t>(v));
      if (auto clip = engine::AudioClip::FromSamples(name, std::move(pcm.samples), pcm.sampleRate, pcm.channels))
        list.push_back(std::move(clip));
    }
  }
}

engine::Rng& SoundBank::_rnd() {
  static engine::Rng rnd("SoundBank");
  return rnd;
}

std::shared_ptr<engine::AudioClip> SoundBank::Get(const std::string& name) {
  auto it = _clips.find(name);
  return it == _clips.end() || it->second.empty() ? nullptr : it->second.front();
}

std::shared_ptr<engine::AudioClip> SoundBank::Vary(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return clip;
  auto it = _clips.find(clip->name());
  if (it == _clips.end() || it->second.size() < 2) return clip;
  for (auto& c : it->second)
    if (c == clip) return it->second[static_cast<size_t>(_rnd().Next(static_cast<int>(it->second.size())))];
  return clip;
}

}  // namespace game
