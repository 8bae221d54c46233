/*
 * Keeps the free slots of a rim and hands them out at random. GetRandomAngle removes what it
 * returns, so one GenerateAngles call yields each slot at most once.
 */
#include "game/level/LevelVariation.h"

#include <algorithm>

namespace game {

engine::Rng& LevelVariation::_rnd() {
  static engine::Rng rnd("LevelVariation");
  return rnd;
}

void LevelVariation::GenerateAngles() {
  for (int a = 0; a < 360; a += 30) FreeAngles.push_back(static_cast<float>(a));
}

std::optional<float> LevelVariation::GetRandomAngle() {
  if (FreeAngles.empty()) return std::nullopt;
  const int i = _rnd().Next(0, static_cast<int>(FreeAngles.size()));
  const float a = FreeAngles[static_cast<size_t>(i)];
  FreeAngles.erase(std::find(FreeAngles.begin(), FreeAngles.end(), a));
  return a;
}

}  // namespace game
