#include "game/support/MusicRecipes.h"

#include <cmath>
#include <utility>

#include "engine/audio/Synth.h"
#include "game/support/MusicThemes.h"

namespace game {
namespace {

using Synth = engine::Synth;

struct ThemeEntry {
  const char* name;
  Theme theme;
  // The fixed gain every piece of the theme is made at, set from measuring the mix: the pieces
  // are not normalised one by one, so they join at one level.
  float level;
};

// Measured alone (EBU R128) the themes come out at about -19, -18 and -17 LUFS; on the music bus
// that is about -26, -25 and -24 LUFS in the mix: the home screen calmest, the boss fight loudest.
constexpr ThemeEntry kThemes[] = {
    {"music_home", Theme::Home, 0.49f},
    {"music_play", Theme::Play, 0.405f},
    {"music_boss", Theme::Boss, 0.35f},
};

// Piece `piece` of the theme covers frames [first, next piece's first): whole frames that add
// up to the theme's length.
size_t FirstFrame(Theme theme, int piece) {
  const auto total = static_cast<size_t>(std::lround(Meter(theme).lengthSeconds() * Synth::kSampleRate));
  return total * static_cast<size_t>(piece) / kThemePieces;
}

template <size_t kTheme, int kPiece>
Synth::Tape RenderPiece(float /*pitch*/, uint32_t seed) {
  const Theme theme = kThemes[kTheme].theme;
  const size_t first = FirstFrame(theme, kPiece);
  const size_t frames = FirstFrame(theme, kPiece + 1) - first;
  Synth::Tape tape(static_cast<float>(static_cast<double>(frames) / Synth::kSampleRate), 2, seed);
  // A tape being measured holds no samples: the score is not even written for it.
  if (!tape.samples.empty()) ThemeScore(theme).Render(tape, first);
  return tape;
}

template <size_t kTheme, int... kPiece>
void RegisterTheme(std::integer_sequence<int, kPiece...>) {
  (Synth::Register({.name = std::string(kThemes[kTheme].name) + "#" + std::to_string(kPiece),
                    .peak = 0.9f,
                    .drive = 1.0f,
                    .level = kThemes[kTheme].level,
                    .render = RenderPiece<kTheme, kPiece>,
                    .version = SPLINTER_SOUND_RECIPES_FINGERPRINT}),
   ...);
}

template <size_t... kTheme>
void RegisterThemes(std::index_sequence<kTheme...>) {
  (RegisterTheme<kTheme>(std::make_integer_sequence<int, kThemePieces>{}), ...);
}

}  // namespace

void RegisterMusicRecipes() { RegisterThemes(std::make_index_sequence<std::size(kThemes)>{}); }

std::string_view PieceOf(std::string_view recipeName) {
  const size_t mark = recipeName.find('#');
  return mark == std::string_view::npos ? std::string_view{} : recipeName.substr(0, mark);
}

}  // namespace game
