// Every sound of the game, synthesised from code. Load() starts making them on worker threads at
// launch, while the window opens; Get() returns a recipe's clip, making it at once (or waiting
// for the worker that is making it) when it is not ready yet. Each effect comes in a few
// slightly pitched variants; Vary() picks one at random so repeats don't tire the ear.
#pragma once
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

  // Starts the workers; cheap to call again.
  static void Load();
  // The first variant of a recipe ("wood_hit"); nullptr for an unknown name. Main thread.
  static std::shared_ptr<engine::AudioClip> Get(const std::string& name);
  // A random variant of the same recipe as `clip` (the clip itself when it has none). Drawn
  // from a generator of its own, so effects never shift the draws of the shared source.
  static std::shared_ptr<engine::AudioClip> Vary(const std::shared_ptr<engine::AudioClip>& clip);

 private:
  struct Recipe;
  static std::vector<Recipe>& Recipes();
  static const std::vector<std::shared_ptr<engine::AudioClip>>* Clips(const std::string& name);
  static engine::Rng& _rnd();
};

}  // namespace game
