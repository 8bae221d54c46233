/*
 * Tests the synthesiser from the registry of named recipes, through the tapes that recipes mix
 * waves onto, to the finished 16-bit buffers and their WAV form. The registry outlives each test,
 * so recipes registered here stay registered, and tests that need a fresh entry use a name of
 * their own. Chirped supplies reference buffers that several tests compare against sample by
 * sample. The tape tests measure loudness or zero crossings instead, so they check what a listener
 * would hear and not exact values.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <sstream>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"

namespace engine {
namespace {

// Recipes of this test's own, registered under names the game does not use.
Synth::Tape Chirp(float p, uint32_t seed) {
  Synth::Tape t(0.2f, 1, seed);
  t.Mix({.length = 0.2f, .wave = Synth::Wave::Saw, .hz = 600.0f * p, .endHz = 900.0f * p, .decay = 0.05f});
  // The noise sounds from 0.05 to 0.15 s and brings the seed into the result, which the tests of
  // repeatability need.
  t.Mix({.start = 0.05f,
         .length = 0.1f,
         .wave = Synth::Wave::Noise,
         .decay = 0.02f,
         .gain = 0.3f,
         .filter = Synth::Filter::Bandpass,
         .cutoffHz = 2000.0f * p});
  return t;
}

// Two channels and 0.5 s against Chirp's one channel and 0.2 s, so swapping one recipe for the
// other shows in both the channel count and the sample count.
Synth::Tape Hum(float p, uint32_t seed) {
  Synth::Tape t(0.5f, 2, seed);
  t.loop = true;
  t.Mix({.length = 0.5f, .wave = Synth::Wave::Triangle, .hz = 220.0f * p});
  return t;
}

// Variants 0 and 1 of "test_chirp", made once.
const PcmBuffer& Chirped(uint32_t variant) {
  // Runs on the first call only, and registers the recipe before making it, so callers need no
  // set-up. The returned reference stays valid to the end of the program; a variant above 1 throws
  // from at().
  static const std::vector<PcmBuffer> made = [] {
    Synth::Register({.name = "test_chirp", .render = Chirp});
    return std::vector<PcmBuffer>{Synth::Make("test_chirp", 0), Synth::Make("test_chirp", 1)};
  }();
  return made.at(variant);
}

TEST(SynthRegistryTest, NamesKeepTheirFirstPlaceAndASecondRecipeReplacesTheFirst) {
  Synth::Register({.name = "test_registry_a", .peak = 0.5f, .render = Chirp, .version = 1});
  Synth::Register({.name = "test_registry_b", .render = Hum, .version = 7});
  // Made before the name is registered again, to have the first recipe's length for the last
  // check.
  const PcmBuffer chirp = Synth::Make("test_registry_a");
  Synth::Register({.name = "test_registry_a", .peak = 0.5f, .render = Hum, .version = 2});

  const std::vector<std::string> names = Synth::RecipeNames();
  const auto a = std::find(names.begin(), names.end(), "test_registry_a");
  const auto b = std::find(names.begin(), names.end(), "test_registry_b");
  ASSERT_NE(a, names.end());
  // Holds because the two names are first registered back to back; had the second registration
  // moved the first name to the end, b would come before a.
  EXPECT_EQ(b, a + 1) << "registered again, a name keeps its place";
  EXPECT_EQ(std::count(names.begin(), names.end(), "test_registry_a"), 1);

  // The first row expects the replacement's version 2 and two channels. The last row is a name
  // that is not registered, which reports version 0 and one channel.
  struct Case {
    std::string_view name;
    bool has;
    uint64_t version;
    int channels;
  } cases[] = {{"test_registry_a", true, 2, 2}, {"test_registry_b", true, 7, 2}, {"test_registry_c", false, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Synth::Has(c.name), c.has) << c.name;
    EXPECT_EQ(Synth::RecipeVersion(c.name), c.version) << c.name;
    EXPECT_EQ(Synth::Measure(c.name).channels, c.channels) << c.name;
  }
  const PcmBuffer hum = Synth::Make("test_registry_a");
  EXPECT_EQ(hum.channels, 2) << "the second recipe makes the sound";
  EXPECT_NE(hum.samples.size(), chirp.samples.size());
}

// The noise seed and the variants' pitch follow the name, not the order of registration.
TEST(SynthRegistryTest, TheSameRecipeUnderTheSameNameMakesTheSameSamples) {
  const PcmBuffer first = Chirped(1);
  Synth::Register({.name = "test_registry_late", .render = Hum});
  // Replaces the recipe with itself after another name has joined, so a seed taken from the
  // position or from a registration count would change the samples.
  Synth::Register({.name = "test_chirp", .render = Chirp});
  EXPECT_EQ(Synth::Make("test_chirp", 1).samples, first.samples);
  Synth::Register({.name = "test_chirp_twin", .render = Chirp});
  EXPECT_NE(Synth::Make("test_chirp_twin", 1).samples, first.samples) << "another name seeds the noise afresh";
  EXPECT_NE(Chirped(0).samples, first.samples) << "another variant";
}

#ifndef NDEBUG
// EXPECT_DEATH runs the statement in a child process and matches the message on its stderr, so
// this process's registry is untouched. The guard matters because a build with NDEBUG is not
// expected to stop here.
TEST(SynthRegistryDeathTest, ARecipeWithoutANameOrARenderFunctionStopsADebugBuild) {
  EXPECT_DEATH(Synth::Register({.name = "", .render = Chirp}), "needs a name and a render function");
  EXPECT_DEATH(Synth::Register({.name = "test_registry_nothing"}), "needs a name and a render function");
}
#endif

// Root mean square, summed in double to keep precision over long tapes. An empty span gives 0
// instead of dividing by zero.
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
    // A wave crosses zero twice per cycle, so 440 Hz over one second gives about 880 sign changes.
    // The tolerance of 3 allows for the phase at both ends and a pitch error of about 1.5 Hz.
    for (size_t i = 1; i < tape.samples.size(); ++i) {
      crossings += (tape.samples[i - 1] < 0) != (tape.samples[i] < 0);
    }
    EXPECT_NEAR(crossings, 2.0f * c.hz, 3.0f) << "wave " << static_cast<int>(c.wave) << " at " << c.hz << " Hz";
  }
}

TEST(SynthTapeTest, LoopTapesWrapTailsRoundToTheStart) {
  for (const bool loop : {false, true}) {
    Synth::Tape tape(0.1f, 1, 7);
    // Must be set before Mix, since the samples are examined straight afterwards with no later
    // step to wrap the tail.
    tape.loop = loop;
    // Runs from 0.09 to 0.12 s on a 0.1 s tape, so the last 0.02 s falls past the end. In a loop
    // it lands on the first 0.02 s, of which the first half is measured.
    tape.Mix({.start = 0.09f, .length = 0.03f, .hz = 500.0f});
    const float startRms = Rms(std::span(tape.samples).first(440));  // the first 10 ms
    if (loop)
      EXPECT_GT(startRms, 0.1f) << "the tail past the end should sound at the start";
    else
      EXPECT_EQ(startRms, 0.0f) << "a one-shot drops what runs past its end";
  }
}

TEST(SynthTapeTest, MonoTapesPanOntoStereo) {
  struct Case {
    // Panning keeps the total power: the centre gives 1 and 1, whose squares add up to 2, and a
    // hard pan puts all of it on one side as the square root of 2, about 1.41.
    float pan, left, right;  // expected RMS share of each side
  };
  Synth::Tape source(0.05f, 1, 7);
  source.Mix({.length = 0.05f, .hz = 440.0f, .gain = 1.0f});
  const float sourceRms = Rms(source.samples);
  for (const Case c : {Case{-1.0f, 1.41f, 0.0f}, Case{0.0f, 1.0f, 1.0f}, Case{1.0f, 0.0f, 1.41f}}) {
    Synth::Tape stereo(0.05f, 2, 7);
    stereo.Add(source, 0.0f, 1.0f, c.pan);
    std::vector<float> left, right;
    // Stereo samples alternate left and right, so each step of two is one frame.
    for (size_t i = 0; i < stereo.samples.size(); i += 2) {
      left.push_back(stereo.samples[i]);
      right.push_back(stereo.samples[i + 1]);
    }
    EXPECT_NEAR(Rms(left) / sourceRms, c.left, 0.01f) << "left at pan " << c.pan;
    EXPECT_NEAR(Rms(right) / sourceRms, c.right, 0.01f) << "right at pan " << c.pan;
  }
}

// Puts the lowest byte first: 44 AC 00 00 in hex reads as 0xAC44, which is 44100. A size above 4
// would not fit the result.
uint32_t ReadLe(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value |= static_cast<uint32_t>(bytes.at(at + static_cast<size_t>(i))) << (8 * i);
  return value;
}

// The iterators are not range-checked, so four bytes must exist from `at` on; the caller asserts
// the file size first.
std::string ReadTag(const std::vector<uint8_t>& bytes, size_t at) {
  return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
}

TEST(SynthTest, WavHeaderDescribesTheSamples) {
  struct Case {
    int channels;
    int sampleRate;
  };
  for (const Case c : {Case{1, 44100}, Case{2, 22050}}) {
    // Six samples are 12 bytes, as six mono or three stereo frames. They include both extremes,
    // and 0x1234, whose two bytes differ and so expose a swapped byte order.
    const PcmBuffer pcm{c.sampleRate, c.channels, {0, 1, -1, 32767, -32768, 0x1234}};
    const std::vector<uint8_t> wav = Synth::ToWav(pcm);
    const uint32_t dataBytes = 12;
    ASSERT_EQ(wav.size(), 44u + dataBytes);
    EXPECT_EQ(ReadTag(wav, 0), "RIFF");
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself: 56 - 8 = 48.
    EXPECT_EQ(ReadLe(wav, 4, 4), 36u + dataBytes);
    EXPECT_EQ(ReadTag(wav, 8), "WAVE");
    EXPECT_EQ(ReadTag(wav, 12), "fmt ");
    EXPECT_EQ(ReadLe(wav, 16, 4), 16u);
    EXPECT_EQ(ReadLe(wav, 20, 2), 1u) << "PCM format tag";
    EXPECT_EQ(ReadLe(wav, 22, 2), static_cast<uint32_t>(c.channels));
    EXPECT_EQ(ReadLe(wav, 24, 4), static_cast<uint32_t>(c.sampleRate));
    // Both cases come to 88200 here, so it is the block align below, 2 against 4, that tells them
    // apart.
    EXPECT_EQ(ReadLe(wav, 28, 4), static_cast<uint32_t>(c.sampleRate * c.channels * 2)) << "byte rate";
    EXPECT_EQ(ReadLe(wav, 32, 2), static_cast<uint32_t>(c.channels * 2)) << "block align";
    EXPECT_EQ(ReadLe(wav, 34, 2), 16u) << "bits per sample";
    EXPECT_EQ(ReadTag(wav, 36), "data");
    EXPECT_EQ(ReadLe(wav, 40, 4), dataBytes);
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
      // The cast restores the sign: -1 is stored as FF FF, read as 65535 and turned back into -1.
      EXPECT_EQ(static_cast<int16_t>(ReadLe(wav, 44 + 2 * i, 2)), pcm.samples[i]) << "sample " << i;
    }
  }
}

TEST(SynthTest, SdlLoadsTheWavFromMemory) {
  struct Case {
    PcmBuffer pcm;
    const char* what;
  };
  const Case cases[] = {{Chirped(0), "test_chirp"}, {PcmBuffer{22050, 2, {100, -100, 200, -200}}, "stereo"}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> wav = Synth::ToWav(c.pcm);
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // SDL reads straight from the vector's memory without copying, so `wav` must outlive the load.
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    // The 1 makes SDL close the stream itself, whether or not the load succeeds.
    ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length), nullptr) << c.what << ": " << SDL_GetError();
    EXPECT_EQ(spec.freq, c.pcm.sampleRate) << c.what;
    EXPECT_EQ(spec.channels, c.pcm.channels) << c.what;
    EXPECT_EQ(spec.format, AUDIO_S16LSB) << c.what;
    // An assertion, because the comparison below would read past the shorter buffer if the lengths
    // differed.
    ASSERT_EQ(length, c.pcm.samples.size() * 2) << c.what;
    EXPECT_EQ(std::memcmp(buffer, c.pcm.samples.data(), length), 0) << c.what << ": samples differ";
    SDL_FreeWAV(buffer);
  }
}

TEST(SynthTest, DurationCountsFramesNotSamples) {
  // 44100 samples over two channels are 22050 frames, half a second; counting samples would give a
  // full second.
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
  // Runs before the members are destroyed, so the default logger no longer points at a sink that
  // writes to _out when _out goes.
  ~LogCapture() { spdlog::set_default_logger(_previous); }
  std::string Text() const { return _out.str(); }

 private:
  std::ostringstream _out;
  std::shared_ptr<spdlog::logger> _previous;
};

TEST(SynthTest, AMakingCalledOffGivesNothingAndLeavesLaterOnesWhole) {
  std::stop_source quit;
  quit.request_stop();
  // Also makes sure "test_chirp" is registered. An unknown name gives an empty buffer too, so
  // without this the next check could pass without the stop having any effect.
  const PcmBuffer& whole = Chirped(1);
  EXPECT_TRUE(Synth::Make("test_chirp", 0, quit.get_token()).samples.empty());
  EXPECT_EQ(Synth::Make("test_chirp", 1).samples, whole.samples) << "a making after it is untouched by the stop";
  EXPECT_EQ(Synth::Measure("no_such_sound").frames, 0u);
}

TEST(SynthTest, UnknownRecipeIsSilentAndLogged) {
  // Must be in place before Make, or the message goes to the previous logger.
  LogCapture log;
  const PcmBuffer pcm = Synth::Make("knife_thorw", 1);
  EXPECT_TRUE(pcm.samples.empty());
  EXPECT_FLOAT_EQ(pcm.DurationSeconds(), 0.0f);
  EXPECT_FALSE(Synth::Has("knife_thorw"));
  EXPECT_NE(log.Text().find("knife_thorw"), std::string::npos) << "log was: " << log.Text();
  // The 44 bytes are the header alone, with no sample data after it.
  EXPECT_EQ(Synth::ToWav(pcm).size(), 44u) << "an empty buffer still makes a valid file";
}

}  // namespace
}  // namespace engine
