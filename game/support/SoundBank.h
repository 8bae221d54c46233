// Every sound of the game, synthesised from its recipes (SoundRecipes.cpp). Each clip knows its
// length at once and makes its samples when they are first needed (a play on a sound device),
// reading them from the sound cache when an earlier launch kept them; headless and without a
// sound device nothing is made. Once a device plays, one worker makes the rest ahead of need, the
// music first. Each effect comes in a few slightly pitched variants; Vary() picks one at random
// so repeats don't tire the ear.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
class Rng;
}

namespace game {

class SoundBank {
 public:
  static constexpr int kVariants = 3;
  // Recipes of the clips a boss fight picks from when it starts and when it ends.
  static constexpr const char* kBossStartSounds[] = {"boss_start", "boss_start_2"};
  static constexpr const char* kBossEndSounds[] = {"boss_end", "boss_end_2"};

  // The folder where made sounds are kept across launches; empty (the default) keeps none.
  // Call before the first Load() or Get().
  static void KeepIn(std::filesystem::path folder);
  // Lays out every clip (lengths only); cheap to call again.
  static void Load();
  // Lays out the clips of the next `names` recipes, so the work can be spread over several
  // passes of the page's loop; true once every clip is laid out (Load() is then free).
  static bool LoadSome(size_t names);
  // Starts the worker that makes every clip not made yet; cheap to call again. Quitting does
  // not wait for it: the sound it is on is called off.
  static void MakeAllAhead();
  // The first variant of a recipe ("wood_hit"); nullptr for an unknown name. Main thread.
  static std::shared_ptr<engine::AudioClip> Get(const std::string& name);
  // A random variant of the same recipe as `clip` (the clip itself when it has none). Drawn
  // from a generator of its own, so effects never shift the draws of the shared source.
  static std::shared_ptr<engine::AudioClip> Vary(const std::shared_ptr<engine::AudioClip>& clip);

 private:
  struct Recipe;
  // Every recipe, laid out in full first.
  static std::vector<Recipe>& Recipes();
  // The recipes laid out so far.
  static std::vector<Recipe>& List();
  static void MeasureNext(std::vector<Recipe>& list, const std::string& name);
  static void JoinPieceClips(std::vector<Recipe>& list);
  static const std::vector<std::shared_ptr<engine::AudioClip>>* Clips(const std::string& name);
  static engine::Rng& _rnd();
};

}  // namespace game
