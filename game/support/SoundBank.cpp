#include "game/support/SoundBank.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/audio/Synth.h"
#include "engine/core/Random.h"

namespace game {

// Made exactly once, by whichever thread gets to it first; the synthesiser is pure, so the
// clips are the same whoever makes them.
struct SoundBank::Recipe {
  std::string name;
  std::once_flag made;
  std::vector<std::shared_ptr<engine::AudioClip>> clips;

  void Make() {
    std::call_once(made, [this] {
      const int variants = name.rfind("music", 0) == 0 ? 1 : kVariants;
      for (int v = 0; v < variants; ++v) {
        engine::PcmBuffer pcm = engine::Synth::Make(name, static_cast<uint32_t>(v));
        if (auto clip = engine::AudioClip::FromSamples(name, std::move(pcm.samples), pcm.sampleRate, pcm.channels))
          clips.push_back(std::move(clip));
      }
    });
  }
};

namespace {

struct Workers {
  std::atomic<size_t> next{0};
  std::vector<std::jthread> threads;  // joined at exit
};

Workers& TheWorkers() {
  static Workers workers;
  return workers;
}

}  // namespace

std::vector<SoundBank::Recipe>& SoundBank::Recipes() {
  static std::vector<Recipe> recipes = [] {
    auto names = engine::Synth::RecipeNames();
    // The music takes longest to make and the home screen starts it at once: it goes first.
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return n.rfind("music", 0) == 0; });
    std::vector<Recipe> list(names.size());
    for (size_t i = 0; i < names.size(); ++i) list[i].name = names[i];
    return list;
  }();
  return recipes;
}

void SoundBank::Load() {
  static std::once_flag started;
  std::call_once(started, [] {
    std::vector<Recipe>& recipes = Recipes();
    Workers& w = TheWorkers();
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 3u);
    for (unsigned t = 0; t < count; ++t)
      w.threads.emplace_back([&recipes, &w] {
        for (size_t i = w.next++; i < recipes.size(); i = w.next++) recipes[i].Make();
      });
  });
}

const std::vector<std::shared_ptr<engine::AudioClip>>* SoundBank::Clips(const std::string& name) {
  for (Recipe& r : Recipes())
    if (r.name == name) {
      r.Make();
      return &r.clips;
    }
  return nullptr;
}

engine::Rng& SoundBank::_rnd() {
  static engine::Rng rnd("SoundBank");
  return rnd;
}

std::shared_ptr<engine::AudioClip> SoundBank::Get(const std::string& name) {
  const auto* clips = Clips(name);
  return clips && !clips->empty() ? clips->front() : nullptr;
}

std::shared_ptr<engine::AudioClip> SoundBank::Vary(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return clip;
  const auto* clips = Clips(clip->name());
  if (!clips || clips->size() < 2) return clip;
  for (auto& c : *clips)
    if (c == clip) return (*clips)[static_cast<size_t>(_rnd().Next(static_cast<int>(clips->size())))];
  return clip;
}

}  // namespace game
