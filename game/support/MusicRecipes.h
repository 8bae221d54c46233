// The themes as synthesiser recipes: each theme is registered as pieces named "music_home#0",
// "music_home#1", … that the sound bank joins into one clip, so making a theme never takes one
// long step.
#pragma once
#include <string>
#include <string_view>

// The version the recipes of a file are registered with: the build gives each recipe file a hash
// of its sources, so the sounds kept from an edited recipe miss. 0 where a build gives none.
#ifndef SPLINTER_SOUND_RECIPES_FINGERPRINT
#define SPLINTER_SOUND_RECIPES_FINGERPRINT 0ULL
#endif

namespace game {

inline constexpr int kThemePieces = 64;

// Registers every piece of every theme; called by RegisterSoundRecipes.
void RegisterMusicRecipes();

// The clip a piece belongs to ("music_home" for "music_home#3"); empty for a whole recipe.
std::string_view PieceOf(std::string_view recipeName);

}  // namespace game
