#include "engine/audio/Synth.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <span>
#include <sstream>
#include <stop_token>

namespace engine {
namespace {

constexpr float kFullScale = 32767.0f;

struct Levels {
  float peak = 0;        // 0..1 of full scale
  float rms = 0;
  float mean = 0;
  int longestClipRun = 0;  // consecutive samples at 99% of full scale or more
};

Levels Measure(const PcmBuffer& pcm) {
  Levels levels;
  double sum = 0, squares = 0;
  int run = 0;
  for (int16_t s : pcm.samples) {
    const float v = static_cast<float>(s) / kFullScale;
    levels.peak = std::max(levels.peak, std::abs(v));
    sum += static_cast<double>(v);
    squares += static_cast<double>(v) * static_cast<double>(v);
    run = std::abs(v) >= 0.99f ? run + 1 : 0;
    levels.longestClipRun = std::max(levels.longestClipRun, run);
  }
  const auto count = static_cast<double>(std::max<size_t>(1, pcm.samples.size()));
  levels.mean = static_cast<float>(sum / count);
  levels.rms = static_cast<float>(std::sqrt(squares / count));
  return levels;
}

// Making the music under the sanitizers takes a while, so each sound is made once per run.
const PcmBuffer& Made(const std::string& name, uint32_t variant = 0) {
  static std::map<std::pair<std::string, uint32_t>, PcmBuffer> made;
  auto [it, fresh] = made.try_emplace({name, variant});
  if (fresh) it->second = Synth::Make(name, variant);
  return it->second;
}

int ZeroCrossings(const PcmBuffer& pcm) {
  int crossings = 0;
  for (size_t i = 1; i < pcm.samples.size(); ++i) {
    crossings += (pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0);
  }
  return crossings;
}

std::vector<std::string> OneShotNames() {
  std::vector<std::string> names = Synth::RecipeNames();
  std::erase(names, "music_main");
  return names;
}

class SynthRecipeTest : public testing::TestWithParam<std::string> {};

TEST_P(SynthRecipeTest, IsAudibleCleanAndCentred) {
  const PcmBuffer& pcm = Made(GetParam());
  ASSERT_FALSE(pcm.samples.empty());
  EXPECT_EQ(pcm.sampleRate, 44100);
  EXPECT_TRUE(pcm.channels == 1 || pcm.channels == 2) << "channels " << pcm.channels;
  EXPECT_EQ(pcm.samples.size() % static_cast<size_t>(pcm.channels), 0u);
  const Levels levels = Measure(pcm);
  EXPECT_GT(levels.rms, 0.01f) << "RMS " << levels.rms << " is close to silence";
  EXPECT_LT(levels.longestClipRun, 2) << "clipped run of " << levels.longestClipRun << " samples";
  EXPECT_LT(std::abs(levels.mean), 0.01f * levels.peak)
      << "DC offset " << levels.mean << " against peak " << levels.peak;
}

TEST_P(SynthRecipeTest, SameVariantGivesSameBytes) {
  for (uint32_t variant : {0u, 2u}) {
    EXPECT_EQ(Synth::ToWav(Synth::Make(GetParam(), variant)), Synth::ToWav(Made(GetParam(), variant)))
        << "variant " << variant;
  }
}

TEST_P(SynthRecipeTest, MeasuringGivesTheLayoutOfTheMadeSound) {
  for (uint32_t variant : {0u, 1u, 2u}) {
    const PcmBuffer& pcm = Made(GetParam(), variant);
    const PcmLayout layout = Synth::Measure(GetParam(), variant);
    EXPECT_EQ(layout.sampleRate, pcm.sampleRate) << "variant " << variant;
    EXPECT_EQ(layout.channels, pcm.channels) << "variant " << variant;
    EXPECT_EQ(layout.frames * static_cast<size_t>(layout.channels), pcm.samples.size()) << "variant " << variant;
  }
}

TEST_P(SynthRecipeTest, VariantsDifferButKeepTheirLength) {
  const PcmBuffer& base = Made(GetParam(), 0);
  for (uint32_t variant : {1u, 2u, 3u}) {
    const PcmBuffer& other = Made(GetParam(), variant);
    EXPECT_NE(other.samples, base.samples) << "variant " << variant << " equals variant 0";
    EXPECT_NEAR(other.DurationSeconds(), base.DurationSeconds(), 0.05f * base.DurationSeconds())
        << "variant " << variant;
  }
  EXPECT_NE(Made(GetParam(), 1).samples, Made(GetParam(), 2).samples);
}

INSTANTIATE_TEST_SUITE_P(AllRecipes, SynthRecipeTest, testing::ValuesIn(Synth::RecipeNames()),
                         [](const auto& test) { return test.param; });

class SynthOneShotTest : public testing::TestWithParam<std::string> {};

TEST_P(SynthOneShotTest, StartsAndEndsAtSilence) {
  const PcmBuffer& pcm = Made(GetParam());
  ASSERT_FALSE(pcm.samples.empty());
  EXPECT_LE(std::abs(pcm.samples.front()), 8) << "first sample";
  EXPECT_LE(std::abs(pcm.samples.back()), 8) << "last sample";
}

INSTANTIATE_TEST_SUITE_P(AllButTheMusic, SynthOneShotTest, testing::ValuesIn(OneShotNames()),
                         [](const auto& test) { return test.param; });

TEST(SynthTest, VariantsShiftPitchByAFewPercent) {
  // A plain tone, so the zero-crossing rate follows the pitch.
  const int base = ZeroCrossings(Made("random_unlock_flash", 0));
  for (uint32_t variant : {1u, 2u, 3u, 4u}) {
    const float ratio = static_cast<float>(ZeroCrossings(Made("random_unlock_flash", variant))) / static_cast<float>(base);
    EXPECT_GT(std::abs(ratio - 1.0f), 0.01f) << "variant " << variant << " pitch ratio " << ratio;
    EXPECT_LT(std::abs(ratio - 1.0f), 0.05f) << "variant " << variant << " pitch ratio " << ratio;
  }
}

TEST(SynthTest, OffersEveryNamedSound) {
  const std::vector<std::string> expected = {
      "knife_throw", "wood_hit", "last_hit", "metal_strike", "apple_splat", "key_jingle",
      "extra_life", "button_click", "countdown_tick", "boss_start", "boss_end", "unlock",
      "random_unlock_flash", "gift", "music_main", "boss_start_2", "boss_end_2"};
  std::vector<std::string> names = Synth::RecipeNames();
  std::vector<std::string> sortedExpected = expected;
  std::sort(names.begin(), names.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(names, sortedExpected);
  for (const std::string& name : expected) EXPECT_TRUE(Synth::Has(name)) << name;
  EXPECT_FALSE(Synth::Has("Knife_Throw"));
}

TEST(SynthTest, HitsAreShort) {
  for (const char* name : {"knife_throw", "wood_hit", "metal_strike", "apple_splat", "button_click",
                           "countdown_tick", "random_unlock_flash"}) {
    for (uint32_t variant : {0u, 1u, 2u}) {
      const float seconds = Made(name, variant).DurationSeconds();
      EXPECT_LT(seconds, 0.4f) << name << " variant " << variant;
    }
  }
}

TEST(SynthTest, BossStingsLastAboutASecondAndAHalf) {
  for (const char* name : {"boss_start", "boss_end", "boss_start_2", "boss_end_2"}) {
    EXPECT_NEAR(Made(name).DurationSeconds(), 1.5f, 0.2f) << name;
  }
}

// Each boss moment has two stings that sound different, not one at two pitches.
TEST(SynthTest, BossStingsComeInTwoDistinctSounds) {
  for (auto [a, b] : {std::pair{"boss_start", "boss_start_2"}, std::pair{"boss_end", "boss_end_2"}}) {
    const float ca = static_cast<float>(ZeroCrossings(Made(a)));
    const float cb = static_cast<float>(ZeroCrossings(Made(b)));
    EXPECT_GT(std::abs(ca / cb - 1.0f), 0.1f) << a << " " << ca << " crossings, " << b << " " << cb;
  }
}

TEST(SynthTest, MusicLoopsSeamlesslyAndSitsUnderTheEffects) {
  const PcmBuffer& music = Made("music_main");
  const float seconds = music.DurationSeconds();
  EXPECT_GE(seconds, 16.0f);
  EXPECT_LE(seconds, 32.0f);
  const Levels levels = Measure(music);
  const float peakDb = 20.0f * std::log10(levels.peak);
  EXPECT_NEAR(peakDb, -12.0f, 2.0f) << "music peak in dBFS";
  EXPECT_LT(levels.peak, Measure(Made("wood_hit")).peak * 0.5f);

  const size_t channels = static_cast<size_t>(music.channels);
  const size_t lastFrame = music.samples.size() / channels - 1;
  for (size_t c = 0; c < channels; ++c) {
    const float first = music.samples[c];
    const float last = music.samples[lastFrame * channels + c];
    EXPECT_LT(std::abs(last - first), 0.05f * levels.peak * kFullScale)
        << "channel " << c << ": first " << first << ", last " << last;
  }
}

float Rms(std::span<const float> samples) {
  double squares = 0;
  for (float s : samples) squares += static_cast<double>(s) * static_cast<double>(s);
  return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(squares / static_cast<double>(samples.size())));
}

TEST(SynthTapeTest, OscillatorsHoldTheirPitch) {
  struct Case {
    Synth::Wave wave;
    float hz;
  };
  for (const Case c : {Case{Synth::Wave::Sine, 440.0f}, Case{Synth::Wave::Triangle, 261.6f},
                       Case{Synth::Wave::Saw, 1000.0f}, Case{Synth::Wave::Sine, 5000.0f}}) {
    Synth::Tape tape(1.0f, 1, 7);
    tape.Mix({.length = 1.0f, .wave = c.wave, .hz = c.hz});
    int crossings = 0;
    for (size_t i = 1; i < tape.samples.size(); ++i) {
      crossings += (tape.samples[i - 1] < 0) != (tape.samples[i] < 0);
    }
    EXPECT_NEAR(crossings, 2.0f * c.hz, 3.0f) << "wave " << static_cast<int>(c.wave) << " at " << c.hz << " Hz";
  }
}

TEST(SynthTapeTest, LoopTapesWrapTailsRoundToTheStart) {
  for (const bool loop : {false, true}) {
    Synth::Tape tape(0.1f, 1, 7);
    tape.loop = loop;
    tape.Mix({.start = 0.09f, .length = 0.03f, .hz = 500.0f});
    const float startRms = Rms(std::span(tape.samples).first(440));  // the first 10 ms
    if (loop) EXPECT_GT(startRms, 0.1f) << "the tail past the end should sound at the start";
    else EXPECT_EQ(startRms, 0.0f) << "a one-shot drops what runs past its end";
  }
}

TEST(SynthTapeTest, MonoTapesPanOntoStereo) {
  struct Case {
    float pan, left, right;  // expected RMS share of each side
  };
  Synth::Tape source(0.05f, 1, 7);
  source.Mix({.length = 0.05f, .hz = 440.0f, .gain = 1.0f});
  const float sourceRms = Rms(source.samples);
  for (const Case c : {Case{-1.0f, 1.41f, 0.0f}, Case{0.0f, 1.0f, 1.0f}, Case{1.0f, 0.0f, 1.41f}}) {
    Synth::Tape stereo(0.05f, 2, 7);
    stereo.Add(source, 0.0f, 1.0f, c.pan);
    std::vector<float> left, right;
    for (size_t i = 0; i < stereo.samples.size(); i += 2) {
      left.push_back(stereo.samples[i]);
      right.push_back(stereo.samples[i + 1]);
    }
    EXPECT_NEAR(Rms(left) / sourceRms, c.left, 0.01f) << "left at pan " << c.pan;
    EXPECT_NEAR(Rms(right) / sourceRms, c.right, 0.01f) << "right at pan " << c.pan;
  }
}

uint32_t ReadLe(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value |= static_cast<uint32_t>(bytes.at(at + static_cast<size_t>(i))) << (8 * i);
  return value;
}

std::string ReadTag(const std::vector<uint8_t>& bytes, size_t at) {
  return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
}

TEST(SynthTest, WavHeaderDescribesTheSamples) {
  struct Case {
    int channels;
    int sampleRate;
  };
  for (const Case c : {Case{1, 44100}, Case{2, 22050}}) {
    const PcmBuffer pcm{c.sampleRate, c.channels, {0, 1, -1, 32767, -32768, 0x1234}};
    const std::vector<uint8_t> wav = Synth::ToWav(pcm);
    const uint32_t dataBytes = 12;
    ASSERT_EQ(wav.size(), 44u + dataBytes);
    EXPECT_EQ(ReadTag(wav, 0), "RIFF");
    EXPECT_EQ(ReadLe(wav, 4, 4), 36u + dataBytes);
    EXPECT_EQ(ReadTag(wav, 8), "WAVE");
    EXPECT_EQ(ReadTag(wav, 12), "fmt ");
    EXPECT_EQ(ReadLe(wav, 16, 4), 16u);
    EXPECT_EQ(ReadLe(wav, 20, 2), 1u) << "PCM format tag";
    EXPECT_EQ(ReadLe(wav, 22, 2), static_cast<uint32_t>(c.channels));
    EXPECT_EQ(ReadLe(wav, 24, 4), static_cast<uint32_t>(c.sampleRate));
    EXPECT_EQ(ReadLe(wav, 28, 4), static_cast<uint32_t>(c.sampleRate * c.channels * 2)) << "byte rate";
    EXPECT_EQ(ReadLe(wav, 32, 2), static_cast<uint32_t>(c.channels * 2)) << "block align";
    EXPECT_EQ(ReadLe(wav, 34, 2), 16u) << "bits per sample";
    EXPECT_EQ(ReadTag(wav, 36), "data");
    EXPECT_EQ(ReadLe(wav, 40, 4), dataBytes);
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
      EXPECT_EQ(static_cast<int16_t>(ReadLe(wav, 44 + 2 * i, 2)), pcm.samples[i]) << "sample " << i;
    }
  }
}

TEST(SynthTest, SdlLoadsTheWavFromMemory) {
  struct Case {
    PcmBuffer pcm;
    const char* what;
  };
  const Case cases[] = {{Made("wood_hit"), "wood_hit"}, {PcmBuffer{22050, 2, {100, -100, 200, -200}}, "stereo"}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> wav = Synth::ToWav(c.pcm);
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length), nullptr) << c.what << ": " << SDL_GetError();
    EXPECT_EQ(spec.freq, c.pcm.sampleRate) << c.what;
    EXPECT_EQ(spec.channels, c.pcm.channels) << c.what;
    EXPECT_EQ(spec.format, AUDIO_S16LSB) << c.what;
    ASSERT_EQ(length, c.pcm.samples.size() * 2) << c.what;
    EXPECT_EQ(std::memcmp(buffer, c.pcm.samples.data(), length), 0) << c.what << ": samples differ";
    SDL_FreeWAV(buffer);
  }
}

TEST(SynthTest, DurationCountsFramesNotSamples) {
  PcmBuffer stereo{44100, 2, std::vector<int16_t>(44100, 0)};
  EXPECT_FLOAT_EQ(stereo.DurationSeconds(), 0.5f);
  EXPECT_FLOAT_EQ(PcmBuffer{}.DurationSeconds(), 0.0f);
}

// Sends the default logger to a string for the life of the object.
class LogCapture {
 public:
  LogCapture() : _previous(spdlog::default_logger()) {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(_out);
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
  }
  ~LogCapture() { spdlog::set_default_logger(_previous); }
  std::string Text() const { return _out.str(); }

 private:
  std::ostringstream _out;
  std::shared_ptr<spdlog::logger> _previous;
};

TEST(SynthTest, AMakingCalledOffGivesNothingAndLeavesLaterOnesWhole) {
  std::stop_source quit;
  quit.request_stop();
  EXPECT_TRUE(Synth::Make("music_main", 0, quit.get_token()).samples.empty());
  EXPECT_EQ(Synth::Make("wood_hit", 1).samples, Made("wood_hit", 1).samples)
      << "a making after it is untouched by the stop";
  EXPECT_EQ(Synth::Measure("no_such_sound").frames, 0u);
}

TEST(SynthTest, UnknownRecipeIsSilentAndLogged) {
  LogCapture log;
  const PcmBuffer pcm = Synth::Make("knife_thorw", 1);
  EXPECT_TRUE(pcm.samples.empty());
  EXPECT_FLOAT_EQ(pcm.DurationSeconds(), 0.0f);
  EXPECT_FALSE(Synth::Has("knife_thorw"));
  EXPECT_NE(log.Text().find("knife_thorw"), std::string::npos) << "log was: " << log.Text();
  EXPECT_EQ(Synth::ToWav(pcm).size(), 44u) << "an empty buffer still makes a valid file";
}

}  // namespace
}  // namespace engine
