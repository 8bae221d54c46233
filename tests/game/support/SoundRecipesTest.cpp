/*
 * Makes the game's sounds from their recipes and checks the samples themselves, with no playback.
 * The parameterized suites run the same checks over each registered recipe except the theme
 * pieces, and the plain tests after them pin down particular sounds. Finished sounds are kept in a
 * cache shared by the whole process, so tests can ask for the same one again at little cost. Pitch
 * is judged by counting zero crossings, which rise and fall with the frequency of a tone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "game/support/MusicRecipes.h"
#include "game/support/SoundRecipes.h"

namespace game {
namespace {

using engine::PcmBuffer;
using engine::PcmLayout;
using engine::Synth;

// The largest 16-bit sample. The lowest, -32768, comes out a hair beyond -1.
constexpr float kFullScale = 32767.0f;

struct Levels {
  float peak = 0;  // 0..1 of full scale
  float rms = 0;
  float mean = 0;
  int longestClipRun = 0;  // consecutive samples at 99% of full scale or more
};

// Goes over the samples as they lie in the buffer, without separating channels, so in a stereo
// sound a clipped run counts left and right samples together.
Levels Measure(const PcmBuffer& pcm) {
  Levels levels;
  // Kept as doubles, since a float would lose small samples once the sum over a long sound has
  // grown large.
  double sum = 0, squares = 0;
  int run = 0;
  for (int16_t s : pcm.samples) {
    const float v = static_cast<float>(s) / kFullScale;
    levels.peak = std::max(levels.peak, std::abs(v));
    sum += static_cast<double>(v);
    squares += static_cast<double>(v) * static_cast<double>(v);
    // A sample below the limit resets the run to 0, so only unbroken stretches count.
    run = std::abs(v) >= 0.99f ? run + 1 : 0;
    levels.longestClipRun = std::max(levels.longestClipRun, run);
  }
  // At least 1, so an empty buffer gives zeros instead of a division by zero.
  const auto count = static_cast<double>(std::max<size_t>(1, pcm.samples.size()));
  levels.mean = static_cast<float>(sum / count);
  levels.rms = static_cast<float>(std::sqrt(squares / count));
  return levels;
}

// Making the music under the sanitizers takes a while, so each sound is made once per run.
const PcmBuffer& Made(const std::string& name, uint32_t variant = 0) {
  RegisterSoundRecipes();
  static std::map<std::pair<std::string, uint32_t>, PcmBuffer> made;
  // Adds an empty entry only when the key is new, and that entry is filled just below. References
  // into a std::map stay valid as it grows, so a caller can hold one sound while it has others
  // made.
  auto [it, fresh] = made.try_emplace({name, variant});
  if (fresh) it->second = Synth::Make(name, variant);
  return it->second;
}

// Counts sign changes between neighbouring samples, with zero taken as positive. A mono tone
// crosses twice per cycle, so 440 Hz gives about 880 a second.
int ZeroCrossings(const PcmBuffer& pcm) {
  int crossings = 0;
  for (size_t i = 1; i < pcm.samples.size(); ++i) {
    crossings += (pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0);
  }
  return crossings;
}

// The game's recipes; the engine's own tests register theirs as "test_…" in the same process.
// The themes' pieces are tested as themes (MusicThemesTest).
std::vector<std::string> RecipeNames() {
  // The suites ask for this list while GoogleTest is registering tests, before any test body has
  // run, so the recipes have to be registered here.
  RegisterSoundRecipes();
  std::vector<std::string> names = Synth::RecipeNames();
  std::erase_if(names, [](const std::string& name) { return name.starts_with("test_") || !PieceOf(name).empty(); });
  return names;
}

class SoundRecipeTest : public testing::TestWithParam<std::string> {};

TEST_P(SoundRecipeTest, IsAudibleCleanAndCentred) {
  const PcmBuffer& pcm = Made(GetParam());
  ASSERT_FALSE(pcm.samples.empty());
  EXPECT_EQ(pcm.sampleRate, 44100);
  EXPECT_TRUE(pcm.channels == 1 || pcm.channels == 2) << "channels " << pcm.channels;
  EXPECT_EQ(pcm.samples.size() % static_cast<size_t>(pcm.channels), 0u);
  const Levels levels = Measure(pcm);
  EXPECT_GT(levels.rms, 0.01f) << "RMS " << levels.rms << " is close to silence";
  // A single sample may touch the limit, but two in a row count as clipping.
  EXPECT_LT(levels.longestClipRun, 2) << "clipped run of " << levels.longestClipRun << " samples";
  // The limit scales with the loudness: a sound peaking at 0.5 may be off centre by less than
  // 0.005.
  EXPECT_LT(std::abs(levels.mean), 0.01f * levels.peak)
      << "DC offset " << levels.mean << " against peak " << levels.peak;
}

// Compares a sound made anew with the cached one, as Made on both sides would only compare a
// buffer with itself.
TEST_P(SoundRecipeTest, SameVariantGivesSameBytes) {
  for (uint32_t variant : {0u, 2u}) {
    EXPECT_EQ(Synth::ToWav(Synth::Make(GetParam(), variant)), Synth::ToWav(Made(GetParam(), variant)))
        << "variant " << variant;
  }
}

TEST_P(SoundRecipeTest, MeasuringGivesTheLayoutOfTheMadeSound) {
  for (uint32_t variant : {0u, 1u, 2u}) {
    const PcmBuffer& pcm = Made(GetParam(), variant);
    const PcmLayout layout = Synth::Measure(GetParam(), variant);
    EXPECT_EQ(layout.sampleRate, pcm.sampleRate) << "variant " << variant;
    EXPECT_EQ(layout.channels, pcm.channels) << "variant " << variant;
    // Frames count each moment once for all channels, so 44100 stereo frames mean 88200 samples.
    EXPECT_EQ(layout.frames * static_cast<size_t>(layout.channels), pcm.samples.size()) << "variant " << variant;
  }
}

TEST_P(SoundRecipeTest, VariantsDifferButKeepTheirLength) {
  const PcmBuffer& base = Made(GetParam(), 0);
  for (uint32_t variant : {1u, 2u, 3u}) {
    const PcmBuffer& other = Made(GetParam(), variant);
    EXPECT_NE(other.samples, base.samples) << "variant " << variant << " equals variant 0";
    // Leaves 5% either way, so a sound of 1 s may last from 0.95 to 1.05 s in its variants.
    EXPECT_NEAR(other.DurationSeconds(), base.DurationSeconds(), 0.05f * base.DurationSeconds())
        << "variant " << variant;
  }
  // Differing from variant 0 is not enough, since the other variants could still all be the same.
  EXPECT_NE(Made(GetParam(), 1).samples, Made(GetParam(), 2).samples);
}

// The recipe's name becomes the test's name. GoogleTest takes only letters, digits and underscores
// there, so a theme piece with its "#" could not be listed.
INSTANTIATE_TEST_SUITE_P(AllRecipes, SoundRecipeTest, testing::ValuesIn(RecipeNames()),
                         [](const auto& test) { return test.param; });

class SoundOneShotTest : public testing::TestWithParam<std::string> {};

TEST_P(SoundOneShotTest, StartsAndEndsAtSilence) {
  const PcmBuffer& pcm = Made(GetParam());
  ASSERT_FALSE(pcm.samples.empty());
  // 8 steps out of 32767 is about 0.02% of full scale. A larger jump at either end could be heard
  // as a click.
  EXPECT_LE(std::abs(pcm.samples.front()), 8) << "first sample";
  EXPECT_LE(std::abs(pcm.samples.back()), 8) << "last sample";
}

INSTANTIATE_TEST_SUITE_P(AllButTheMusic, SoundOneShotTest, testing::ValuesIn(RecipeNames()),
                         [](const auto& test) { return test.param; });

TEST(SoundRecipesTest, VariantsShiftPitchByAFewPercent) {
  // A plain tone, so the zero-crossing rate follows the pitch.
  const int base = ZeroCrossings(Made("random_unlock_flash", 0));
  for (uint32_t variant : {1u, 2u, 3u, 4u}) {
    const float ratio =
        static_cast<float>(ZeroCrossings(Made("random_unlock_flash", variant))) / static_cast<float>(base);
    // The two limits keep the shift noticeable but small: with 1000 crossings in the base, a
    // variant needs more than 1010 and fewer than 1050, or the same distance below.
    EXPECT_GT(std::abs(ratio - 1.0f), 0.01f) << "variant " << variant << " pitch ratio " << ratio;
    EXPECT_LT(std::abs(ratio - 1.0f), 0.05f) << "variant " << variant << " pitch ratio " << ratio;
  }
}

TEST(SoundRecipesTest, OffersEveryNamedSound) {
  const std::vector<std::string> expected = {"knife_throw",         "wood_hit",   "last_hit",        "metal_strike",
                                             "apple_splat",         "key_jingle", "extra_life",      "button_click",
                                             "countdown_tick",      "boss_start", "boss_end",        "unlock",
                                             "random_unlock_flash", "gift",       "countdown_ticks", "boss_start_2",
                                             "boss_end_2"};
  // Both lists are sorted before comparing, so the order of registration does not matter, while a
  // missing or an extra sound fails. A new recipe therefore has to be added to the expected list.
  std::vector<std::string> names = RecipeNames();
  std::vector<std::string> sortedExpected = expected;
  std::sort(names.begin(), names.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(names, sortedExpected);
  for (const std::string& name : expected) EXPECT_TRUE(Synth::Has(name)) << name;
  // Names are matched with their case.
  EXPECT_FALSE(Synth::Has("Knife_Throw"));
  // A theme is stored as numbered pieces, "music_home#0" and on up to kThemePieces - 1.
  // RecipeNames leaves them out, so they are looked up one by one.
  for (const char* theme : {"music_home", "music_play", "music_boss"})
    for (int piece = 0; piece < kThemePieces; ++piece)
      EXPECT_TRUE(Synth::Has(std::string(theme) + "#" + std::to_string(piece))) << theme << " piece " << piece;
}

TEST(SoundRecipesTest, HitsAreShort) {
  for (const char* name : {"knife_throw", "wood_hit", "metal_strike", "apple_splat", "button_click", "countdown_tick",
                           "random_unlock_flash"}) {
    // Several variants are measured because their lengths may differ a little from the base.
    for (uint32_t variant : {0u, 1u, 2u}) {
      const float seconds = Made(name, variant).DurationSeconds();
      EXPECT_LT(seconds, 0.4f) << name << " variant " << variant;
    }
  }
}

TEST(SoundRecipesTest, BossStingsLastAboutASecondAndAHalf) {
  for (const char* name : {"boss_start", "boss_end", "boss_start_2", "boss_end_2"}) {
    EXPECT_NEAR(Made(name).DurationSeconds(), 1.5f, 0.2f) << name;
  }
}

// Each boss moment has two stings that sound different, not one at two pitches.
TEST(SoundRecipesTest, BossStingsComeInTwoDistinctSounds) {
  for (auto [a, b] : {std::pair{"boss_start", "boss_start_2"}, std::pair{"boss_end", "boss_end_2"}}) {
    const float ca = static_cast<float>(ZeroCrossings(Made(a)));
    const float cb = static_cast<float>(ZeroCrossings(Made(b)));
    // The 10% gap is wider than the 5% that the variant test above allows for a shift in pitch.
    // With 1000 crossings in the second sting, the first needs more than 1100 or fewer than 900.
    EXPECT_GT(std::abs(ca / cb - 1.0f), 0.1f) << a << " " << ca << " crossings, " << b << " " << cb;
  }
}

// The continue offer's countdown: a tick at the start of each of its ten seconds, the last three
// each higher than the one before.
TEST(SoundRecipesTest, CountdownTicksEverySecondRisingAtTheEnd) {
  const PcmBuffer& pcm = Made("countdown_ticks");
  // The loop below uses sample positions as time, which holds only with one channel.
  ASSERT_EQ(pcm.channels, 1);
  std::vector<float> onsets;
  std::vector<int> crossings;
  const auto second = static_cast<size_t>(pcm.sampleRate);
  for (size_t from = 0; from < pcm.samples.size(); from += second) {
    const size_t to = std::min(pcm.samples.size(), from + second);
    // The value `to` stands for "not found yet", as no sample inside this second has that index.
    size_t first = to;  // where this second's tick first gets loud
    int crossed = 0;
    // One pass finds both the onset, the first sample above 30% of full scale, and the pitch. At
    // 44100 Hz the crossings are counted between samples 882 and 4410, about 80 ms, where a 1000
    // Hz tone gives some 160.
    for (size_t i = from; i < to; ++i) {
      if (first == to && std::abs(pcm.samples[i]) > 0.3f * kFullScale) first = i;
      // The pitch, counted past the tick's noisy attack.
      if (i > from + second / 50 && i < from + second / 10) crossed += (pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0);
    }
    // A second without a loud sample adds no tick, so a missing one shows up in the count below.
    if (first == to) continue;
    onsets.push_back(static_cast<float>(first) / static_cast<float>(pcm.sampleRate));
    crossings.push_back(crossed);
  }
  // Stops the test here on a wrong count, because the loops below index all ten entries.
  ASSERT_EQ(onsets.size(), 10u) << "ticks";
  for (size_t i = 0; i < onsets.size(); ++i)
    EXPECT_NEAR(onsets[i], static_cast<float>(i), 0.01f) << "tick " << i << " starts at " << onsets[i] << " s";
  // Two crossings in 80 ms are about 12.5 Hz, which leaves room for where the window cuts the
  // wave. Ticks 7 to 9 must each rise by more than that same slack.
  for (size_t i = 1; i < 7; ++i) EXPECT_NEAR(crossings[i], crossings[0], 2) << "tick " << i << " keeps the pitch";
  for (size_t i = 7; i < 10; ++i)
    EXPECT_GT(crossings[i], crossings[i - 1] + 2)
        << "tick " << i << " rises: " << crossings[i] << " crossings after " << crossings[i - 1];
}

}  // namespace
}  // namespace game
