// The game's three themes as scores: the home screen's, the play scene's and the boss fight's.
#pragma once
#include "game/support/MusicScore.h"

namespace game {

enum class Theme { Home, Play, Boss };

// Written once, on first use, from any thread.
const MusicScore& ThemeScore(Theme theme);

}  // namespace game
