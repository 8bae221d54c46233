#include "game/support/SoundBank.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

#include "engine/audio/SoundCache.h"
#include "engine/audio/Synth.h"
#include "engine/core/Random.h"
#include "engine/platform/BackgroundTask.h"
#include "engine/platform/Page.h"
#include "game/support/MusicRecipes.h"
#include "game/support/SoundRecipes.h"

namespace game {

// A clip made of pieces (a theme) keeps each piece here from its making until the clip joins
// them, so the pieces can be made one step at a time.
struct Piece {
  std::string name;
  engine::PcmLayout layout;
  std::mutex lock;
  std::optional<std::vector<int16_t>> samples;
};

struct SoundBank::Recipe {
  std::string name;
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  std::vector<std::unique_ptr<Piece>> pieces;  // empty for a clip made whole
  // A clip of pieces the page brought ready made (the browser's themes), until the clip takes it.
  std::optional<std::vector<int16_t>> arrived;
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

// Makes the piece unless it is made (or being made); false when there was nothing to do.
bool MakePiece(Piece& piece) {
  std::unique_lock hold(piece.lock, std::try_to_lock);
  if (!hold.owns_lock() || piece.samples) return false;
  piece.samples = MakeSamples(piece.name, 0, piece.layout);
  return true;
}

// The pieces end to end, each made now if it is not yet; each piece's samples are let go.
std::vector<int16_t> JoinPieces(const std::vector<std::unique_ptr<Piece>>& pieces) {
  std::vector<int16_t> joined;
  for (const auto& piece : pieces) {
    std::lock_guard hold(piece->lock);
    std::vector<int16_t> samples =
        piece->samples ? std::move(*piece->samples) : MakeSamples(piece->name, 0, piece->layout);
    piece->samples.reset();
    const size_t want = piece->layout.frames * static_cast<size_t>(piece->layout.channels);
    samples.resize(want, 0);  // a piece called off is silence, as a clip's would be
    joined.insert(joined.end(), samples.begin(), samples.end());
  }
  return joined;
}

bool IsMusic(const std::string& name) { return name.rfind("music", 0) == 0; }

// The name the page brings an effect's variant by ("wood_hit/2").
std::string ArrivalName(const std::string& name, uint32_t variant) { return name + "/" + std::to_string(variant); }

// The samples of an effect's variant: the page's, when it brought them whole, else made here.
std::vector<int16_t> EffectSamples(const std::string& name, uint32_t variant, const engine::PcmLayout& layout) {
  if (auto arrived = engine::Page::TakeArrivedSound(ArrivalName(name, variant));
      arrived && arrived->size() == layout.frames * static_cast<size_t>(layout.channels))
    return std::move(*arrived);
  return MakeSamples(name, variant, layout);
}

}  // namespace

void SoundBank::KeepIn(std::filesystem::path folder) { TheMaking().folder = std::move(folder); }

namespace {

// The recipes as they are laid out: each name measured in turn, the clips of pieces joined once
// every name is.
struct Layout {
  std::vector<std::string> names;
  size_t measured = 0;
  bool done = false;
};

Layout& TheLayout() {
  static Layout layout = [] {
    RegisterSoundRecipes();
    Layout made;
    made.names = engine::Synth::RecipeNames();
    // The music takes longest to make and the home screen starts it at once: it goes first.
    std::stable_partition(made.names.begin(), made.names.end(), IsMusic);
    return made;
  }();
  return layout;
}

}  // namespace

void SoundBank::MeasureNext(std::vector<Recipe>& list, const std::string& name) {
  if (const std::string_view whole = PieceOf(name); !whole.empty()) {
    if (list.empty() || list.back().name != whole) list.emplace_back().name = whole;
    auto piece = std::make_unique<Piece>();
    piece->name = name;
    piece->layout = engine::Synth::Measure(name, 0);
    list.back().pieces.push_back(std::move(piece));
    return;
  }
  Recipe& r = list.emplace_back();
  r.name = name;
  const int variants = IsMusic(r.name) ? 1 : kVariants;
  for (int v = 0; v < variants; ++v) {
    const auto variant = static_cast<uint32_t>(v);
    const engine::PcmLayout layout = engine::Synth::Measure(r.name, variant);
    auto make = [name = r.name, variant, layout] { return EffectSamples(name, variant, layout); };
    // An effect the page is still bringing is not made in the frame that plays it.
    std::function<bool()> arriving;
    if (!IsMusic(r.name))
      arriving = [arrival = ArrivalName(r.name, variant)] { return engine::Page::SoundArrives(arrival); };
    if (auto clip =
            engine::AudioClip::Deferred(r.name, layout.frames, layout.sampleRate, layout.channels, make, arriving))
      r.clips.push_back(std::move(clip));
  }
}

// The clips of pieces point at their recipe: they are made once the list no longer grows.
void SoundBank::JoinPieceClips(std::vector<Recipe>& list) {
  for (Recipe& r : list) {
    if (r.pieces.empty()) continue;
    size_t frames = 0;
    for (const auto& piece : r.pieces) frames += piece->layout.frames;
    const engine::PcmLayout& layout = r.pieces.front()->layout;
    auto make = [recipe = &r] {
      if (recipe->arrived) return std::exchange(*recipe->arrived, {});
      return JoinPieces(recipe->pieces);
    };
    if (auto clip = engine::AudioClip::Deferred(r.name, frames, layout.sampleRate, layout.channels, make))
      r.clips.push_back(std::move(clip));
  }
}

std::vector<SoundBank::Recipe>& SoundBank::Recipes() {
  while (!LoadSome(1)) {
  }
  return List();
}

std::vector<SoundBank::Recipe>& SoundBank::List() {
  TheMaking();
  static std::vector<Recipe> recipes;
  return recipes;
}

bool SoundBank::LoadSome(size_t names) {
  Layout& layout = TheLayout();
  if (layout.done) return true;
  std::vector<Recipe>& list = List();
  for (size_t n = 0; n < names && layout.measured < layout.names.size(); ++n)
    MeasureNext(list, layout.names[layout.measured++]);
  if (layout.measured < layout.names.size()) return false;
  JoinPieceClips(list);
  layout.done = true;
  return true;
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
  // One clip or one piece of a clip a step: where there is no thread for it, one a frame. A clip
  // the page brings ready made is waited for, the rest after it as before; one the page gave up
  // on is made here, a theme piece by piece.
  static Ahead ahead{engine::BackgroundTask::Stepwise(
      [&recipes, stop = TheMaking().quit.get_token(), r = size_t{0}, c = size_t{0}]() mutable {
        for (; r < recipes.size(); ++r, c = 0)
          if (c < recipes[r].clips.size()) {
            if (stop.stop_requested()) return false;
            Recipe& recipe = recipes[r];
            engine::AudioClip& clip = *recipe.clips[c];
            if (!clip.made() && recipe.pieces.empty() &&
                engine::Page::SoundArrives(ArrivalName(recipe.name, static_cast<uint32_t>(c))))
              return true;
            if (!clip.made() && !recipe.pieces.empty() && !recipe.arrived) {
              if (engine::Page::SoundArrives(recipe.name)) return true;
              recipe.arrived = engine::Page::TakeArrivedSound(recipe.name);
              if (!recipe.arrived)
                for (const auto& piece : recipe.pieces)
                  if (MakePiece(*piece)) return true;
            }
            (void)clip.samples();
            ++c;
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
