#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "engine/audio/Synth.h"
#include "game/support/MusicScore.h"
#include "game/support/MusicThemes.h"

namespace game {
namespace {

using engine::Synth;

// A note by what plays when within the loop; loudness is left out, so a passage played again
// with only its touch nudged counts as the same.
using Heard = std::tuple<long, int, int>;

Heard Key(const ScoreNote& n, float shiftSeconds, float length) {
  const float at = std::fmod(n.start + shiftSeconds, length);
  return {std::lround(at * 100.0f), static_cast<int>(n.instrument), static_cast<int>(std::lround(n.pitch))};
}

// A theme comes round again only after its whole length: moved by any whole number of beats
// under 90 s, its notes do not land on its own notes.
TEST(MusicThemesTest, EachThemeRunsNinetySecondsBeforeItRepeats) {
  for (Theme theme : {Theme::Home, Theme::Play, Theme::Boss}) {
    const MusicScore& score = ThemeScore(theme);
    EXPECT_GE(score.length(), 90.0f) << "theme " << static_cast<int>(theme);
    std::set<Heard> heard;
    for (const ScoreNote& n : score.notes()) heard.insert(Key(n, 0, score.length()));
    float shortestRepeat = score.length();
    for (float shift = 0.2f; shift < 90.0f && shift < score.length(); shift += 0.01f) {
      bool same = true;
      for (const ScoreNote& n : score.notes())
        if (!heard.contains(Key(n, shift, score.length()))) {
          same = false;
          break;
        }
      if (same) {
        shortestRepeat = shift;
        break;
      }
    }
    EXPECT_GE(shortestRepeat, 90.0f) << "theme " << static_cast<int>(theme) << " repeats after " << shortestRepeat
                                     << " s";
  }
}

// Pieces made one after another join into what one long tape of the whole score holds, notes
// ringing over each join and over the loop's end included.
TEST(MusicThemesTest, PiecesJoinIntoTheWholeScore) {
  MusicScore score(1.0f);
  score.Add({.start = 0.05f, .length = 0.3f, .instrument = Instrument::Keys, .pitch = 60});
  score.Add({.start = 0.45f, .length = 0.2f, .instrument = Instrument::Bass, .pitch = 40});
  score.Add({.start = 0.48f, .instrument = Instrument::Snare});
  score.Add({.start = 0.9f, .length = 0.3f, .instrument = Instrument::Pad, .pitch = 64});

  auto render = [&](size_t from, size_t frames) {
    Synth::Tape tape(static_cast<float>(frames) / Synth::kSampleRate, 2, 1);
    score.Render(tape, from);
    return tape.samples;
  };
  const size_t total = Synth::kSampleRate;
  const std::vector<float> whole = render(0, total);
  std::vector<float> joined;
  for (size_t from : {size_t{0}, total / 2}) {
    const std::vector<float> piece = render(from, total / 2);
    joined.insert(joined.end(), piece.begin(), piece.end());
  }
  ASSERT_EQ(joined.size(), whole.size());
  float worst = 0, loudest = 0;
  size_t at = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    loudest = std::max(loudest, std::abs(whole[i]));
    if (std::abs(joined[i] - whole[i]) > worst) worst = std::abs(joined[i] - whole[i]), at = i;
  }
  EXPECT_GT(loudest, 0.05f);
  EXPECT_LT(worst, 1e-4f) << "pieces differ from the whole by " << worst << " at frame " << at / 2;
  // The pad rings over the loop's end, so the start of the score holds its tail.
  float startLevel = 0;
  for (size_t i = 0; i < 2 * total / 50; ++i) startLevel = std::max(startLevel, std::abs(whole[i]));
  EXPECT_GT(startLevel, 0.001f) << "the tail rung over the end is heard at the start";
}

}  // namespace
}  // namespace game
