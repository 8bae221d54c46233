// Every sound of the game, synthesised once at start-up. Each effect comes in a few slightly
// pitched variants; Vary() picks one at random so repeats don't tire the ear.
#pragma once
#include <map>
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

  // Makes every recipe; cheap to call again.
  static void Load();
  // The first variant of a recipe ("wood_hit"); nullptr for an unknown name.
  static std::shared_ptr<engine::AudioClip> Get(const std::string& name);
  // A random variant of the same recipe as `clip` (the clip itself when it has none). Drawn
  // from a generator of its own, so effects never shift the draws of the shared source.
  static std::shared_ptr<engine::AudioClip> Vary(const std::shared_ptr<engine::AudioClip>& clip);

 private:
  static engine::Rng& _rnd();
  static inline std::map<std::string, std::vector<std::shared_ptr<engine::AudioClip>>> _clips;
};

}  // namespace game
