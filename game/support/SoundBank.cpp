#include "game/support/SoundBank.h"

#include <algorithm>
#include <mutex>
#include <stop_token>

#include "engine/audio/SoundCache.h"
#include "engine/audio/Synth.h"
#include "engine/core/Random.h"
#include "engine/platform/BackgroundTask.h"
#include "game/support/SoundRecipes.h"

namespace game {

struct SoundBank::Recipe {
  std::string name;
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
};

namespace {

// Made before the recipes' clips, so it outlives them and whatever makes their samples.
struct Making {
  std::filesystem::path folder;
  std::once_flag opened;
  std::unique_ptr<engine::SoundCache> cache;
  std::stop_source quit;

  engine::SoundCache& Cache() {
    std::call_once(opened, [this] { cache = std::make_unique<engine::SoundCache>(folder); });
    return *cache;
  }
};

Making& TheMaking() {
  static Making making;
  return making;
}

// The samples of one variant: kept ones when the cache has them, else synthesised (and kept).
// Called off at exit, it gives none and keeps none.
std::vector<int16_t> MakeSamples(const std::string& name, uint32_t variant, const engine::PcmLayout& layout) {
  Making& making = TheMaking();
  return making.Cache().Get(name, variant, layout,
                            [&] { return engine::Synth::Make(name, variant, making.quit.get_token()).samples; });
}

}  // namespace

void SoundBank::KeepIn(std::filesystem::path folder) { TheMaking().folder = std::move(folder); }

std::vector<SoundBank::Recipe>& SoundBank::Recipes() {
  TheMaking();
  static std::vector<Recipe> recipes = [] {
    RegisterSoundRecipes();
    auto names = engine::Synth::RecipeNames();
    // The music takes longest to make and the home screen starts it at once: it goes first.
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return n.rfind("music", 0) == 0; });
    std::vector<Recipe> list(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      Recipe& r = list[i];
      r.name = names[i];
      const int variants = r.name.rfind("music", 0) == 0 ? 1 : kVariants;
      for (int v = 0; v < variants; ++v) {
        const auto variant = static_cast<uint32_t>(v);
        const engine::PcmLayout layout = engine::Synth::Measure(r.name, variant);
        auto make = [name = r.name, variant, layout] { return MakeSamples(name, variant, layout); };
        if (auto clip = engine::AudioClip::Deferred(r.name, layout.frames, layout.sampleRate, layout.channels, make))
          r.clips.push_back(std::move(clip));
      }
    }
    return list;
  }();
  return recipes;
}

void SoundBank::Load() { Recipes(); }

void SoundBank::MakeAllAhead() {
  std::vector<Recipe>& recipes = Recipes();
  // Made after the recipes, so at exit it goes first: it calls off the sound being made, then
  // joins the worker, which stops before the next one.
  struct Ahead {
    engine::BackgroundTask worker;
    ~Ahead() {
      TheMaking().quit.request_stop();
      worker.Join();
    }
  };
  // One clip a step: where there is no thread for it, one a frame.
  static Ahead ahead{engine::BackgroundTask::Stepwise(
      [&recipes, stop = TheMaking().quit.get_token(), r = size_t{0}, c = size_t{0}]() mutable {
        for (; r < recipes.size(); ++r, c = 0)
          if (c < recipes[r].clips.size()) {
            if (stop.stop_requested()) return false;
            (void)recipes[r].clips[c++]->samples();
            return true;
          }
        return false;
      })};
}

const std::vector<std::shared_ptr<engine::AudioClip>>* SoundBank::Clips(const std::string& name) {
  for (Recipe& r : Recipes())
    if (r.name == name) return &r.clips;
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
