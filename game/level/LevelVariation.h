// One rim layout: how many apples and obstacle knives a log may carry, and the free slots.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/Random.h"

namespace game {

class LevelVariation {
 public:
  float applePosibility = 0.5f;
  // Only the number of entries counts for the log; the boss generator fills them with angles.
  std::vector<float> AppleAngles;
  std::vector<float> KnifeAngles;
  std::vector<float> FreeAngles;

  // Appends the 12 rim slots 0, 30, ..., 330 to FreeAngles.
  void GenerateAngles();
  // Takes one random free slot and returns its angle; nullopt when no slot is free (nothing is
  // drawn then).
  std::optional<float> GetRandomAngle();

  static engine::Rng& _rnd();
};

}  // namespace game
