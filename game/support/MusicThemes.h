// The game's three themes as scores: the home screen's, the play scene's and the boss fight's.
#pragma once
#include "game/support/MusicScore.h"

namespace game {

enum class Theme { Home, Play, Boss };

// Bars of four beats and beats a minute: what the theme's length follows from.
struct ThemeMeter {
  int bars;
  float tempo;
  constexpr float lengthSeconds() const { return static_cast<float>(bars) * 4 * 60 / tempo; }
};
inline constexpr ThemeMeter kHomeMeter{36, 92};
inline constexpr ThemeMeter kPlayMeter{48, 124};
inline constexpr ThemeMeter kBossMeter{56, 140};

constexpr ThemeMeter Meter(Theme theme) {
  return theme == Theme::Home ? kHomeMeter : theme == Theme::Play ? kPlayMeter : kBossMeter;
}

// Written once, on first use, from any thread.
const MusicScore& ThemeScore(Theme theme);

}  // namespace game
