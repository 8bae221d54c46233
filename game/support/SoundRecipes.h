// The game's sound effects and music, made by the engine's synthesiser from code.
#pragma once

namespace game {

// Registers every recipe with engine::Synth by name ("wood_hit", "music_home#0", …). Cheap to
// call again: the recipes are registered once.
void RegisterSoundRecipes();

}  // namespace game
