#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoftLimiter.h"
#include "engine/audio/Synth.h"
#include "game/support/SoundRecipes.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedEnv.h"

using namespace engine;
using testing_support::ScopedEnv;

namespace {

std::shared_ptr<AudioClip> GameClip(const std::string& name) {
  static std::map<std::string, std::shared_ptr<AudioClip>> made;
  auto& clip = made[name];
  if (!clip) {
    game::RegisterSoundRecipes();
    PcmBuffer pcm = Synth::Make(name);
    clip = AudioClip::FromSamples(name, std::move(pcm.samples), pcm.sampleRate, pcm.channels);
  }
  return clip;
}

struct Recording {
  std::vector<float> samples;  // interleaved, from the moment the sounds start
  int channels = 2;
  int rate = 44100;

  float Peak() const {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
  }
  size_t AtFullScale() const {
    return static_cast<size_t>(
        std::count_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) >= 1.0f; }));
  }
  // The loudest 50 ms, as RMS in dB full scale.
  double LoudestDb() const {
    const size_t window = static_cast<size_t>(rate / 20) * static_cast<size_t>(channels);
    double loudest = 0;
    for (size_t at = 0; at + window <= samples.size(); at += window / 2) {
      double sum = 0;
      for (size_t i = at; i < at + window; ++i)
        sum += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
      loudest = std::max(loudest, sum / static_cast<double>(window));
    }
    return 10 * std::log10(std::max(loudest, 1e-12));
  }
};

struct Voice {
  std::string clip;
  AudioBus bus;
  bool loop = false;
};

// The real mixer on SDL's disk driver, which writes what the sound card would get to a file, as
// fast as it is mixed. The voices start together; `seconds` of the mix are read back.
Recording Record(const std::vector<Voice>& voices, double seconds, const std::shared_ptr<AudioClip>& extra = nullptr) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("splinter-mix-" + std::to_string(::getpid()) + ".raw");
  Recording out;
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv path("SDL_DISKAUDIOFILE", file.string());
    ScopedEnv delay("SDL_DISKAUDIODELAY", "0");
    EngineConfig windowed;
    windowed.headless = false;
    Audio audio(windowed);
    audio.WaitForDevice();
    if (audio.IsSilent()) return out;
    Uint16 format = 0;
    Mix_QuerySpec(&out.rate, &format, &out.channels);
    EXPECT_EQ(format, AUDIO_F32SYS);
    // Held while they start, so all begin in the same mix.
    audio.Pause(true);
    for (const Voice& v : voices) EXPECT_NE(audio.Play(GameClip(v.clip), 1, false, v.loop, v.clip, v.bus), 0u);
    if (extra) {
      EXPECT_NE(audio.Play(extra, 1, false, false, extra->name()), 0u);
    }
    const auto frames = static_cast<size_t>(seconds * out.rate);
    const VoiceId marker = audio.Play(AudioClip::FromSamples("marker", std::vector<int16_t>(frames), out.rate, 1), 1,
                                      false, false, "marker");
    audio.Pause(false);
    while (audio.IsPlaying(marker)) SDL_Delay(1);
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(file);
  std::vector<float> all(bytes.size() / sizeof(float));
  std::memcpy(all.data(), bytes.data(), all.size() * sizeof(float));
  const auto first = std::find_if(all.begin(), all.end(), [](float s) { return s != 0.0f; });
  const auto start = all.begin() + (first - all.begin()) / out.channels * out.channels;
  const size_t wanted = static_cast<size_t>(seconds * out.rate) * static_cast<size_t>(out.channels);
  out.samples.assign(
      start, start + static_cast<std::ptrdiff_t>(std::min<size_t>(wanted, static_cast<size_t>(all.end() - start))));
  return out;
}

// Levels up to the knee pass untouched; louder ones come out between the knee and the ceiling,
// in order; after a burst the gain comes back within a few release times.
TEST(SoftLimiterTest, QuietPassesLoudStaysUnderTheCeiling) {
  const float levels[] = {0.1f, 0.3f, 0.5f, 0.7f, 1.0f, 2.0f, 8.0f};
  float previous = 0;
  for (float level : levels) {
    SoftLimiter limiter(44100);
    std::vector<float> tone(4410 * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = level * std::sin(static_cast<float>(i / 2) * 0.0627f);
    const float in = *std::max_element(tone.begin(), tone.end());
    limiter.Process(tone.data(), tone.size() / 2, 2);
    const float out = *std::max_element(tone.begin(), tone.end());
    if (level <= SoftLimiter::kKnee) {
      EXPECT_EQ(out, in) << "level " << level;
    } else {
      EXPECT_GT(out, previous) << "level " << level << ": louder in, louder out";
      EXPECT_LE(out, SoftLimiter::kCeiling) << "level " << level;
    }
    previous = out;
  }
  SoftLimiter limiter(44100);
  std::vector<float> burst = {4.0f, -4.0f};
  limiter.Process(burst.data(), 1, 2);
  EXPECT_LE(std::fabs(burst[1]), SoftLimiter::kCeiling);
  std::vector<float> after(static_cast<size_t>(44100 * 5 * SoftLimiter::kReleaseSeconds), 0.3f);
  limiter.Process(after.data(), after.size(), 1);
  EXPECT_LT(after.front(), 0.2f) << "held down right after the burst";
  EXPECT_NEAR(after.back(), 0.3f, 0.003f) << "back to full gain";
}

Recording RecordClip(const std::shared_ptr<AudioClip>& clip, double seconds) { return Record({}, seconds, clip); }

// A loud stretch of the loudest theme: the boss fight's full drive, lead on top.
const Voice kMusic{"music_boss#14", AudioBus::Music, true};
const std::vector<Voice> kEffects = {{"knife_throw", AudioBus::Effects},
                                     {"wood_hit", AudioBus::Effects},
                                     {"apple_splat", AudioBus::Effects},
                                     {"last_hit", AudioBus::Effects}};

// Music, a throw, a wood hit, an apple and the last hit all at once: the busiest moment of play.
TEST(MixTest, TheBusiestMomentStaysUnderFullScale) {
  std::vector<Voice> all = kEffects;
  all.push_back(kMusic);
  const Recording busy = Record(all, 1.0);
  if (busy.samples.empty()) GTEST_SKIP() << "the mixer does not open here";
  EXPECT_EQ(busy.AtFullScale(), 0u);
  EXPECT_LE(busy.Peak(), SoftLimiter::kCeiling + 1e-4f) << "peak " << 20 * std::log10(busy.Peak()) << " dBFS";
}

// Three seconds of throwing as play has it (a throw and a hit every 0.4 s, an apple now and then),
// made into one clip so the mixer plays it as it would.
std::shared_ptr<AudioClip> ThrowingBurst() {
  static std::shared_ptr<AudioClip> burst;
  if (burst) return burst;
  std::vector<float> mix(3 * 44100, 0.0f);
  auto lay = [&](const std::string& name, double at) {
    const std::vector<int16_t>& samples = GameClip(name)->samples();
    const auto first = static_cast<size_t>(at * 44100);
    for (size_t i = 0; i < samples.size() && first + i < mix.size(); ++i)
      mix[first + i] += static_cast<float>(samples[i]) / 32768.0f;
  };
  for (int throwIndex = 0; throwIndex < 7; ++throwIndex) {
    const double at = 0.4 * throwIndex;
    lay("knife_throw", at);
    lay("wood_hit", at + 0.12);
    if (throwIndex % 3 == 2) lay("apple_splat", at + 0.12);
  }
  std::vector<int16_t> pcm(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
  burst = AudioClip::FromSamples("throwing", std::move(pcm), 44100, 1);
  return burst;
}

// Loudness as ITU-R BS.1770 weighs it (the K filter: a shelf that lifts the presence range, a
// high-pass under the bass), without gating: dB, about LUFS for a steady sound.
double LoudnessDb(const Recording& r) {
  struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double Run(double x) {
      const double y = b0 * x + z1;
      z1 = b1 * x - a1 * y + z2;
      z2 = b2 * x - a2 * y;
      return y;
    }
  };
  const double pi = 3.14159265358979323846, rate = r.rate;
  auto shelf = [&] {
    const double a = std::pow(10.0, 3.999843853973347 / 40), w = 2 * pi * 1681.974450955533 / rate;
    const double alpha = std::sin(w) / (2 * 0.7071752369554196), c = std::cos(w), s = 2 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + s;
    return Biquad{a * ((a + 1) + (a - 1) * c + s) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
                  a * ((a + 1) + (a - 1) * c - s) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
                  ((a + 1) - (a - 1) * c - s) / a0};
  };
  auto highPass = [&] {
    const double w = 2 * pi * 38.13547087602444 / rate, alpha = std::sin(w) / (2 * 0.5003270373238773);
    const double c = std::cos(w), a0 = 1 + alpha;
    return Biquad{(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
  };
  double sum = 0;
  for (int channel = 0; channel < r.channels; ++channel) {
    Biquad first = shelf(), second = highPass();
    for (size_t i = static_cast<size_t>(channel); i < r.samples.size(); i += static_cast<size_t>(r.channels)) {
      const double y = second.Run(first.Run(static_cast<double>(r.samples[i])));
      sum += y * y;
    }
  }
  const double frames = static_cast<double>(std::max<size_t>(1, r.samples.size() / static_cast<size_t>(r.channels)));
  return -0.691 + 10 * std::log10(std::max(sum / frames, 1e-12));
}

// Over the run's music, a burst of throwing stands 6 to 12 LU louder: heard clearly, without the
// music sinking to a faint bed.
TEST(MixTest, AThrowingBurstStandsSixToTwelveLoudnessUnitsOverTheMusic) {
  const Recording music = Record({{"music_play#12", AudioBus::Music, true}}, 3.0);  // the run's groove, 17 s in
  if (music.samples.empty()) GTEST_SKIP() << "the mixer does not open here";
  const Recording burst = RecordClip(ThrowingBurst(), 3.0);
  const double over = LoudnessDb(burst) - LoudnessDb(music);
  EXPECT_GE(over, 6.0) << "burst " << LoudnessDb(burst) << " against the music's " << LoudnessDb(music);
  EXPECT_LE(over, 12.0) << "burst " << LoudnessDb(burst) << " against the music's " << LoudnessDb(music);
}

}  // namespace
