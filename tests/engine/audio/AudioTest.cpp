/*
 * Tests sound from the clip up to the device. Clips are checked alone first, then sources and
 * their emitters on a headless engine that records each start instead of playing it, and last the
 * mixer and the windowed Audio on SDL's dummy driver. The headless tests step game time with
 * Frames and Seconds and read back Recorded, the log of starts, and Playing, the voices still
 * running. The device tests skip where no mixer opens, and some ask SDL_mixer about its channels
 * directly, so that Audio's own account is not the only witness.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerBackend.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedEnv.h"

using namespace engine;

namespace {

// The length is rounded to whole frames, so 0.25 s at 44100 Hz gives 11025 frames, and twice as
// many samples in stereo.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds, int rate = 44100, int channels = 1) {
  const auto frames = static_cast<size_t>(std::lround(seconds * rate));
  std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
  // The subtraction runs in size_t and wraps for remainders under 1000; narrowing to 16 bits
  // brings the negative value back. So i = 0 gives -1000 and i = 11 gives 1067 - 1000 = 67.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 97) % 2000 - 1000);
  return AudioClip::FromSamples(name, std::move(samples), rate, channels);
}

// Keeps the order in which Playing lists the voices. The tests compare whole lists, so that order
// is part of what they check.
std::vector<std::string> PlayingClips(const Audio& audio) {
  std::vector<std::string> names;
  for (const auto& p : audio.Playing()) names.push_back(p.clipName);
  return names;
}

class AudioTest : public testing_support::EngineTest {
 protected:
  Audio& audio() { return eng->audio(); }
  // Emitters are told apart by object name alone, so no test object may be called "One shot
  // audio".
  int Emitters() {
    return static_cast<int>(
        std::ranges::count_if(world().Objects(), [](Object* o) { return o->name == "One shot audio"; }));
  }
  // The clip and loop flag are set after the component is added, and the source has not yet seen a
  // frame when it is returned. Most tests therefore run Frames(1) before they play it. A null clip
  // is allowed.
  AudioSource* Source(const std::string& objectName, std::shared_ptr<AudioClip> clip, bool loop = false) {
    auto* s = CreateObject(objectName)->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
  }
};

TEST(AudioClipTest, LengthCountsFramesNotSamples) {
  struct Case {
    size_t samples;
    int rate;
    int channels;
    double seconds;
  } cases[] = {
      {22050, 44100, 2, 0.25},                                                   // 0.25 s stereo
      {11025, 44100, 1, 0.25}, {11025, 22050, 1, 0.5}, {22051, 44100, 2, 0.25},  // a trailing half frame is dropped
      {0, 44100, 1, 0.0},
  };
  for (const auto& c : cases) {
    auto clip = AudioClip::FromSamples("c", std::vector<int16_t>(c.samples), c.rate, c.channels);
    ASSERT_TRUE(clip) << c.samples << " samples at " << c.rate << " Hz";
    // The tolerance is tight enough to notice half a frame: 22051 stereo samples are 11025 whole
    // frames, exactly 0.25 s, while counting the odd sample would add about 0.000011 s.
    EXPECT_NEAR(clip->length(), c.seconds, 1e-6)
        << c.samples << " samples, " << c.channels << " channels at " << c.rate << " Hz";
    EXPECT_EQ(clip->samples().size() % static_cast<size_t>(c.channels), 0u);
  }
}

// Each case has one bad value: no channels, too many, or a rate that is zero, negative, too low or
// too high. The 100 samples are not the cause, since even an empty clip is accepted when its
// format is good.
TEST(AudioClipTest, RejectsFormatsTheDeviceCannotTake) {
  struct Case {
    int rate;
    int channels;
  } cases[] = {{44100, 0}, {44100, 3}, {0, 1}, {-44100, 1}, {1000, 1}, {400000, 2}};
  for (const auto& c : cases)
    EXPECT_FALSE(AudioClip::FromSamples("bad", std::vector<int16_t>(100), c.rate, c.channels))
        << c.rate << " Hz, " << c.channels << " channels";
}

TEST(AudioClipTest, ADeferredClipIsTimedWithoutItsSamplesAndMakesThemOnceForAllThreads) {
  std::atomic<int> makings{0};
  // The length is given in frames, 4410 of them, so the maker owes 8820 samples for two channels.
  // The clip can tell its time from 4410 / 44100 = 0.1 s without calling the maker.
  auto clip = AudioClip::Deferred("later", 4410, 44100, 2, [&] {
    ++makings;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // so the other threads arrive meanwhile
    return std::vector<int16_t>(8820, 7);
  });
  ASSERT_TRUE(clip);
  EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 0.1);
  EXPECT_EQ(clip->sampleFrames(), 4410u);
  EXPECT_FALSE(clip->made());
  EXPECT_EQ(makings, 0) << "timing a clip makes nothing";

  std::vector<std::jthread> askers;
  std::vector<size_t> seen(4);
  // The index is captured by value because the loop goes on changing it. Each thread writes its
  // own element of a vector that is already full size, so the writes need no lock.
  for (size_t i = 0; i < seen.size(); ++i) askers.emplace_back([&, i] { seen[i] = clip->samples().size(); });
  // Destroying a jthread joins it, so after this line all four have finished and their results can
  // be read without a race.
  askers.clear();
  EXPECT_EQ(makings, 1);
  EXPECT_TRUE(clip->made());
  for (size_t n : seen) EXPECT_EQ(n, 8820u) << "every thread sees the whole clip";
  EXPECT_EQ(clip->samples()[8819], 7);
}

// The declared 1000 frames win over what the maker returns: 100 samples are padded with zeros,
// 5000 are cut, and none at all gives pure silence. A length already used for timing thus stays
// true.
TEST(AudioClipTest, ADeferredClipKeepsItsLengthWhateverItsMakingGives) {
  struct Case {
    size_t made;
    const char* what;
  } cases[] = {{0, "called off"}, {100, "short"}, {5000, "long"}};
  for (const auto& c : cases) {
    auto clip = AudioClip::Deferred("odd", 1000, 44100, 1, [&] { return std::vector<int16_t>(c.made, 9); });
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->samples().size(), 1000u) << c.what;
    // The last sample tells padding from cutting: it is 9 only if the maker gave at least 1000
    // samples, and 0 after 0 or 100.
    EXPECT_EQ(clip->samples()[999], c.made >= 1000 ? 9 : 0) << c.what << ": the rest is silence";
    EXPECT_EQ(clip->samples()[0], c.made > 0 ? 9 : 0) << c.what;
  }
  // The 30 samples fit 10 frames of 3 channels, so only the channel count can be the reason for
  // refusal. A missing maker is refused when the clip is created, not when it is first played.
  EXPECT_FALSE(AudioClip::Deferred("bad", 10, 44100, 3, [] { return std::vector<int16_t>(30); }));
  EXPECT_FALSE(AudioClip::Deferred("none", 10, 44100, 1, nullptr));
}

// A clip whose samples may still arrive ready made is not played, nor made, until they have
// arrived or will not; a clip made already plays whatever its arrival says.
TEST_F(AudioTest, AClipStillArrivingIsLeftOutUntilItArrives) {
  Frames(1);
  int makings = 0;
  // The clip asks this flag through its last callback, which lets the test switch arrival on and
  // off between plays.
  bool arriving = true;
  auto clip = AudioClip::Deferred(
      "hit", 4410, 44100, 1,
      [&] {
        ++makings;
        return std::vector<int16_t>(4410, 7);
      },
      [&] { return arriving; });
  ASSERT_TRUE(clip);
  auto* s = Source("speaker", clip);
  s->Play();
  AudioSource::PlayClipAtPoint(clip, Vec3{});
  EXPECT_TRUE(audio().Recorded().empty()) << audio().Recorded().size() << " sounds recorded while arriving";
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(makings, 0);
  arriving = false;
  // The play refused earlier was not queued, so the source has to be asked again. The single
  // record below is from this call.
  s->Play();
  EXPECT_TRUE(s->isPlaying()) << "not played once arrived";
  ASSERT_EQ(audio().Recorded().size(), 1u);
  (void)clip->samples();
  // The samples exist by now, so going back to "arriving" must change nothing. The restart adds a
  // second record and the maker is still at one call.
  arriving = true;
  s->Play();
  EXPECT_EQ(audio().Recorded().size(), 2u) << "a clip made already was left out";
  EXPECT_EQ(makings, 1);
}

TEST_F(AudioTest, TwoClipsAtPointInOneFrameOverlapAndTheirEmittersGoWhenDone) {
  ASSERT_TRUE(audio().IsSilent()) << "headless engines record instead of playing";
  Frames(1);
  // Taken before the two calls, with no frame run in between, so both records must carry this very
  // number.
  const uint64_t frame = Time::frameCount();
  AudioSource::PlayClipAtPoint(Clip("hit", 0.25), Vec3{1, 2, 0});
  AudioSource::PlayClipAtPoint(Clip("apple", 0.25), Vec3{0, 0, 0}, 0.5f);

  ASSERT_EQ(audio().Recorded().size(), 2u);
  EXPECT_EQ(audio().Recorded()[0].clipName, "hit");
  EXPECT_EQ(audio().Recorded()[1].clipName, "apple");
  for (const auto& r : audio().Recorded()) {
    EXPECT_EQ(r.frame, frame) << r.clipName;
    EXPECT_EQ(r.sourceObjectName, "One shot audio") << r.clipName;
    EXPECT_TRUE(r.audible()) << r.clipName;
  }
  EXPECT_FLOAT_EQ(audio().Recorded()[1].volume, 0.5f);
  EXPECT_EQ(Emitters(), 2);
  // Both emitters have the same name; the lookup gives the one placed at x = 1, which is the first
  // made.
  EXPECT_FLOAT_EQ(world().Find("One shot audio")->position().x, 1);

  // 0.25 s is 15 frames: both still sound on the 14th frame after, neither on the 15th.
  Frames(14);
  EXPECT_EQ(PlayingClips(audio()), (std::vector<std::string>{"hit", "apple"})) << "neither cuts the other off";
  EXPECT_EQ(Emitters(), 2);
  Frames(1);
  EXPECT_TRUE(audio().Playing().empty());
  EXPECT_EQ(Emitters(), 0) << "temporary emitters remove themselves once their sound ends";
  EXPECT_EQ(audio().Recorded().size(), 2u) << "records outlive the sounds";
  audio().ClearRecords();
  EXPECT_TRUE(audio().Recorded().empty());
}

// Only an emitter made for one clip is updated each frame; a source of the scene leaves the
// update list after its first frame and its one-shots still end, report and replay as before.
TEST_F(AudioTest, OnlyEmittersStayOnTheUpdateList) {
  Frames(1);
  // Counted before the source exists, so that the source and later the emitter show up as
  // differences from it.
  const size_t before = world().UpdatingCount();
  auto* s = Source("speaker", Clip("tick", 0.1));
  Frames(2);
  EXPECT_EQ(world().UpdatingCount(), before) << "a source of the scene has nothing to do each frame";
  s->PlayOneShot(Clip("ding", 0.1));
  AudioSource::PlayClipAtPoint(Clip("click", 0.2), Vec3{});
  Frames(2);
  EXPECT_EQ(world().UpdatingCount(), before + 1) << "the emitter waits for its clip to end";
  EXPECT_TRUE(s->isPlaying());
  // 15 more frames make 17 since the sounds began, about 0.28 s, which is past both the 0.1 s
  // one-shot and the 0.2 s emitter clip.
  Seconds(0.25);
  EXPECT_FALSE(s->isPlaying()) << "the one-shot ended";
  EXPECT_EQ(Emitters(), 0);
  EXPECT_EQ(world().UpdatingCount(), before);
  s->PlayOneShot(Clip("ding", 0.1));
  EXPECT_TRUE(s->isPlaying()) << "a later one-shot plays";
}

TEST_F(AudioTest, EmitterOutlivesASceneChangeUntilItsSoundEnds) {
  Frames(1);
  AudioSource::PlayClipAtPoint(Clip("click", 0.2), Vec3{});
  // The emitter has to count as a survivor here, or a click that starts a scene change would be
  // cut off by it.
  world().DestroyAllButSurvivors();
  Frames(1);
  EXPECT_EQ(Emitters(), 1);
  EXPECT_EQ(PlayingClips(audio()), (std::vector<std::string>{"click"}));
  Seconds(0.2);
  EXPECT_EQ(Emitters(), 0);
}

TEST_F(AudioTest, ClipWithoutLoopStopsAfterItsLengthInGameTime) {
  auto* s = Source("speaker", Clip("tick", 0.25));
  Frames(1);
  s->Play();
  Frames(14);
  EXPECT_TRUE(s->isPlaying());
  // Game time moves 1/60 s a frame, so 14 frames give 0.2333 s. The 15th reaches 0.25 s, the clip
  // ends, and its time reads 0 again.
  EXPECT_NEAR(s->time(), 14.0 / 60.0, 1e-4);
  Frames(1);
  EXPECT_FALSE(s->isPlaying()) << "0.25 s have passed";
  EXPECT_FLOAT_EQ(s->time(), 0);
}

TEST_F(AudioTest, LoopingSourcePlaysUntilStoppedAndFollowsVolumeChanges) {
  auto* s = Source("music", Clip("theme", 0.1), /*loop=*/true);
  Frames(1);
  s->Play();
  // 1.05 s is ten and a half turns of the 0.1 s clip, so the check falls mid-turn and rounding
  // cannot push it over a wrap.
  Seconds(1.05);
  ASSERT_TRUE(s->isPlaying()) << "a loop outlasts its clip";
  EXPECT_LT(s->time(), 0.1f) << "time wraps round the clip";
  ASSERT_EQ(audio().Recorded().size(), 1u) << "a loop is one play, not one per turn";
  EXPECT_TRUE(audio().Recorded()[0].loop);
  // A loop has no end time, so it is stored as infinity and no passing of game time can end it.
  EXPECT_TRUE(std::isinf(audio().Playing().at(0).endTime));

  s->volume(0.4f);  // a fade step while playing
  EXPECT_FLOAT_EQ(audio().Playing().at(0).volume, 0.4f);

  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(audio().Playing().empty());
  Seconds(0.5);
  EXPECT_FALSE(s->isPlaying()) << "stays stopped";
}

TEST_F(AudioTest, MutedSourcePlaysSilentlyAndIsRecordedAsMuted) {
  auto* s = Source("buttons", Clip("click", 0.3));
  s->mute(true);
  Frames(1);
  s->Play();
  s->PlayOneShot(Clip("ding", 0.3));
  ASSERT_EQ(audio().Recorded().size(), 2u);
  for (const auto& r : audio().Recorded()) {
    EXPECT_TRUE(r.muted) << r.clipName;
    EXPECT_FALSE(r.audible()) << r.clipName;
    EXPECT_FLOAT_EQ(r.volume, 1.0f) << r.clipName << ": volume is kept, the mute flag silences it";
  }
  EXPECT_TRUE(s->isPlaying()) << "muted sounds still run their course";

  s->mute(false);
  // Both the source's own clip and its one-shot must follow the flag while they sound, not just
  // voices started later.
  for (const auto& p : audio().Playing()) EXPECT_FALSE(p.muted) << p.clipName << " unmuted while playing";
  Seconds(0.3);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OneShotPlaysOverTheSourcesOwnClip) {
  auto* s = Source("efx", Clip("countdown", 0.5), /*loop=*/true);
  s->volume(0.8f);
  Frames(1);
  s->Play();
  s->PlayOneShot(Clip("tick", 0.2), 0.5f);
  EXPECT_EQ(PlayingClips(audio()), (std::vector<std::string>{"countdown", "tick"}));
  // 0.8 from the source times 0.5 from the call gives 0.4.
  EXPECT_FLOAT_EQ(audio().Recorded().at(1).volume, 0.4f) << "source volume times the one-shot scale";
  EXPECT_EQ(audio().Recorded().at(1).sourceObjectName, "efx");

  s->PlayOneShot(Clip("tick2", 0.2));
  s->Play();  // restarting the clip leaves one-shots alone
  // Restarting ends the old voice and starts a new one, so "countdown" moves from the front of the
  // list to the back.
  EXPECT_EQ(PlayingClips(audio()), (std::vector<std::string>{"tick", "tick2", "countdown"}));
  Seconds(0.3);
  EXPECT_EQ(PlayingClips(audio()), (std::vector<std::string>{"countdown"}));
  EXPECT_TRUE(s->isPlaying());

  s->PlayOneShot(Clip("long", 2.0));
  s->Stop();
  EXPECT_TRUE(audio().Playing().empty()) << "Stop ends one-shots too";
}

// Each case plays a loop and a one-shot, neither of which can end by itself in the frame that
// follows, so an empty list can only come from the action. The lambdas capture nothing, which lets
// them be stored as plain function pointers.
TEST_F(AudioTest, DisablingOrDestroyingASourceStopsWhatItPlays) {
  struct Case {
    const char* name;
    void (*act)(AudioSource&);
  } cases[] = {
      {"disable component", [](AudioSource& s) { s.enabled(false); }},
      {"deactivate object", [](AudioSource& s) { s.gameObject().SetActive(false); }},
      {"destroy object", [](AudioSource& s) { Destroy(&s.gameObject()); }},
      {"destroy parent", [](AudioSource& s) { Destroy(s.gameObject().parent()); }},
  };
  for (const auto& c : cases) {
    // The Ref turns false once its object is destroyed. The "destroy parent" case relies on this
    // to avoid a second Destroy at the end of the loop.
    Ref<Object> parent(CreateObject("parent"));
    auto* s = Source("speaker", Clip("theme", 1.0), /*loop=*/true);
    s->gameObject().SetParent(parent.get());
    Frames(1);
    s->Play();
    s->PlayOneShot(Clip("hit", 1.0));
    ASSERT_EQ(audio().Playing().size(), 2u) << c.name;
    c.act(*s);
    Frames(1);
    EXPECT_TRUE(audio().Playing().empty()) << c.name << " leaves " << audio().Playing().size() << " playing";
    if (parent) Destroy(parent.get());
    // Gives the destroyed parent and source a frame to go before the next case makes objects with
    // the same names.
    Frames(1);
  }
}

TEST_F(AudioTest, PlayOnAwakeStartsOnTheFirstFrameAndAgainWhenReenabled) {
  auto* s = Source("music", Clip("theme", 1.0), /*loop=*/true);
  s->playOnAwake = true;
  EXPECT_FALSE(s->isPlaying()) << "waits for its first frame so it can be configured first";
  Frames(1);
  EXPECT_TRUE(s->isPlaying());
  s->gameObject().SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject().SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  // One start from the first frame and one from being reactivated; switching the object off stops
  // the voice but keeps its record.
  EXPECT_EQ(audio().Recorded().size(), 2u);
}

TEST_F(AudioTest, NothingPlaysWithoutAClipOrWhileDisabled) {
  auto* s = Source("speaker", nullptr);
  Frames(1);
  s->Play();
  s->PlayOneShot(nullptr);
  AudioSource::PlayClipAtPoint(nullptr, Vec3{});
  // From here the source has a clip, so what keeps it quiet is only that it is disabled. The calls
  // above tested the missing clip while it was enabled.
  s->clip = Clip("hit", 0.2);
  s->enabled(false);
  s->Play();
  s->PlayOneShot(s->clip);
  EXPECT_TRUE(audio().Recorded().empty()) << audio().Recorded().size() << " sounds recorded";
  EXPECT_EQ(Emitters(), 0);
}

// Puts an SDL audio driver in place for one test and restores what was there.
struct ScopedAudioDriver : testing_support::ScopedEnv {
  explicit ScopedAudioDriver(const char* driver) : ScopedEnv("SDL_AUDIODRIVER", driver) {}
};

EngineConfig Windowed() {
  EngineConfig config;
  config.headless = false;
  return config;
}

TEST(AudioDeviceTest, FallsBackToSilentWhenNoDeviceOpens) {
  // Declared before the Audio, so the variable is set when the device is opened and is restored
  // only after the Audio is gone. The other device tests keep the same order.
  ScopedAudioDriver driver("no_such_driver");
  Audio audio(Windowed());
  audio.WaitForDevice();
  EXPECT_TRUE(audio.IsSilent());
  // A voice id of 0 means nothing was started, so a nonzero one shows that the silent fallback
  // still hands out real voices.
  EXPECT_NE(audio.Play(Clip("hit", 0.2), 1, false, false, "speaker"), 0u) << "sounds still run, silently";
  EXPECT_EQ(audio.Recorded().size(), 1u);
}

// The SDL2_mixer backend on SDL's dummy driver, which takes audio without a sound card.
class MixerTest : public ::testing::Test {
 protected:
  // Skipping here also keeps the test body from running, so the tests below can use the mixer
  // without checking it for null.
  void SetUp() override {
    std::string error;
    mixer = MixerBackend::Open(&error);
    if (!mixer) GTEST_SKIP() << "the mixer does not open here: " << error;
  }
  // Must stay above the mixer: members are built in order and destroyed in reverse, so the driver
  // is chosen before SetUp opens the mixer and outlives it.
  ScopedAudioDriver driver{"dummy"};
  std::unique_ptr<MixerBackend> mixer;
};

TEST_F(MixerTest, ConvertsClipsToTheDeviceFormatAndPlaysThem) {
  // Fatal on purpose, since the checks below read the converted bytes as floats.
  ASSERT_EQ(mixer->format(), AUDIO_F32SYS) << "the mix is made in float, where sums do not clip";
  const int deviceChannels = mixer->channels();
  const auto deviceStride = static_cast<size_t>(deviceChannels);
  struct Case {
    int rate;
    int channels;
  } cases[] = {{22050, 1}, {44100, 2}, {48000, 1}, {8000, 2}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.rate) + " Hz x" + std::to_string(c.channels) + " to " +
                             std::to_string(mixer->frequency()) + " Hz x" + std::to_string(deviceChannels);
    // A steady level survives resampling unchanged, so the middle of the copy must hold it.
    const auto frames = static_cast<size_t>(c.rate / 4);
    auto clip = AudioClip::FromSamples("level", std::vector<int16_t>(frames * static_cast<size_t>(c.channels), 1000),
                                       c.rate, c.channels);
    // Starting the clip is what has it converted, so this has to come before DevicePcm is asked
    // for the copy.
    const VoiceHandle voice = mixer->Start(*clip, false, 1);
    EXPECT_TRUE(mixer->IsPlaying(voice)) << what;

    const auto pcm = mixer->DevicePcm(*clip);
    const size_t deviceFrames = pcm.size() / sizeof(float) / deviceStride;
    EXPECT_EQ(pcm.size() % (sizeof(float) * deviceStride), 0u) << what;
    // One frame of slack covers the quarter second that does not divide evenly: 22050 / 4 is cut
    // to 5512 frames, which become 11024 at 44100 Hz, not 11025.
    EXPECT_NEAR(static_cast<double>(deviceFrames), 0.25 * mixer->frequency(), 1) << what << ": length kept";
    const auto* samples = reinterpret_cast<const float*>(pcm.data());
    // Samples are interleaved, so channel ch of the middle frame lies at frame times stride plus
    // ch. An input of 1000 becomes 1000 / 32768 in float and is scaled back here. With no frames
    // the loop is left out, so nothing is read past the end.
    for (int ch = 0; ch < deviceChannels && deviceFrames > 0; ++ch)
      EXPECT_NEAR(samples[deviceFrames / 2 * deviceStride + static_cast<size_t>(ch)] * 32768, 1000, 2)
          << what << ", channel " << ch;

    mixer->Stop(voice);
    EXPECT_FALSE(mixer->IsPlaying(voice)) << what;
  }
}

// A clip at the device's rate is converted without SDL's stream: the copy must be the one
// the stream makes, sample for sample, over the whole range of values.
TEST_F(MixerTest, ClipsAtTheDeviceRateConvertAsSdlDoes) {
  for (const int channels : {1, mixer->channels()}) {
    std::vector<int16_t> samples;
    for (int v = -32768; v <= 32767; v += 37) samples.push_back(static_cast<int16_t>(v));
    // Steps of 37 from -32768 end at 32759, so the highest value is added by hand.
    samples.push_back(32767);
    // Drops a last partial frame: 1773 samples stay as they are in mono and become 1772 in stereo.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    auto clip = AudioClip::FromSamples("ramp", samples, mixer->frequency(), channels);
    // The converted copy outlives the voice, so the clip can be stopped at once and its copy read
    // later.
    mixer->Stop(mixer->Start(*clip, false, 1));

    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), mixer->frequency(), mixer->format(),
                           static_cast<Uint8>(mixer->channels()), mixer->frequency());
    ASSERT_NE(stream, nullptr);
    SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(int16_t)));
    // Without the flush the stream may hold back its last samples, and the expected copy would
    // come out short.
    SDL_AudioStreamFlush(stream);
    std::vector<uint8_t> expected(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
    // Cut to the bytes really delivered, so the comparison below covers length as well as content.
    expected.resize(
        static_cast<size_t>(SDL_AudioStreamGet(stream, expected.data(), static_cast<int>(expected.size()))));
    SDL_FreeAudioStream(stream);

    const auto pcm = mixer->DevicePcm(*clip);
    EXPECT_EQ(std::vector<uint8_t>(pcm.begin(), pcm.end()), expected) << channels << " channel(s)";
  }
}

// Where the mixer shares the page's one thread, a long clip's first play converts its lead only;
// the frames after it convert the rest, to the same samples as a conversion in one go.
TEST_F(MixerTest, InSlicesALongClipConvertsItsLeadAtOnceAndTheRestInTheFramesAfter) {
  mixer->Pause(true);  // nothing is mixed meanwhile
  const auto rate = static_cast<size_t>(mixer->frequency());
  const auto lead = static_cast<size_t>(MixerBackend::kLeadSeconds * mixer->frequency());
  for (const int channels : {1, mixer->channels()}) {
    std::vector<int16_t> samples(rate * 10 * static_cast<size_t>(channels));
    // 7919 is odd, so the values run through all 65536 levels before they repeat; a slice written
    // at the wrong place would not match by chance. The subtraction wraps in size_t and narrows
    // back, as in Clip.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 7919 % 65536 - 32768);
    auto whole = AudioClip::FromSamples("theme", samples, mixer->frequency(), channels);
    // The same samples in a second clip: the first already has its full copy, and only a clip not
    // yet converted can show the slicing.
    auto sliced = AudioClip::FromSamples("theme", samples, mixer->frequency(), channels);
    // Set on each turn, because the turn before leaves slicing on.
    mixer->convertInSlices(false);
    mixer->Stop(mixer->Start(*whole, true, 1));
    const auto expected = mixer->DevicePcm(*whole);

    mixer->convertInSlices(true);
    const VoiceHandle voice = mixer->Start(*sliced, true, 1);
    // Counted in frames, so the number is the same for mono and stereo clips.
    EXPECT_EQ(mixer->framesToConvert(), rate * 10 - lead) << channels << " channel(s): the lead only";
    // Taken before the rest is converted and compared again after it, so the buffer must have its
    // full size from the start and be filled in place. Moving it later would also pull it from
    // under a voice that is playing.
    const auto pcm = mixer->DevicePcm(*sliced);
    ASSERT_EQ(pcm.size(), expected.size()) << channels << " channel(s)";
    // Uses the device's channel count, not the clip's, because the copy is already in the device's
    // layout.
    const size_t leadBytes = lead * static_cast<size_t>(mixer->channels()) * sizeof(float);
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(leadBytes), expected.begin()))
        << channels << " channel(s): the lead as a conversion in one go makes it";
    // The limit turns a conversion that never finishes into a failed check instead of a hang.
    for (int frame = 0; frame < 10000 && mixer->framesToConvert() > 0; ++frame) mixer->EndFrame();
    EXPECT_EQ(mixer->framesToConvert(), 0u);
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), expected.begin())) << channels << " channel(s)";
    mixer->Stop(voice);
  }
}

// The loop is started first, so by age alone it would be the first to go. The 3 s clip is long
// enough that no one-shot ends by itself during the test.
TEST_F(MixerTest, FullDeviceGivesUpTheOldestOneShotButNeverALoop) {
  auto clip = Clip("long", 3.0);
  const VoiceHandle music = mixer->Start(*clip, true, 1);
  std::vector<VoiceHandle> shots;
  shots.reserve(MixerBackend::kChannels + 6);
  for (int i = 0; i < MixerBackend::kChannels + 6; ++i) shots.push_back(mixer->Start(*clip, false, 1));
  EXPECT_TRUE(mixer->IsPlaying(music));
  // One loop and kChannels + 6 one-shots ask for 7 channels more than there are, so one-shots 0 to
  // 6 are given up and those from 7 on still play.
  const int cut = 7;  // one channel holds the loop
  for (int i = 0; i < static_cast<int>(shots.size()); ++i)
    EXPECT_EQ(mixer->IsPlaying(shots[static_cast<size_t>(i)]), i >= cut) << "one-shot " << i;
}

TEST(AudioDeviceTest, WindowedAudioPlaysThroughTheMixerAtSourceTimesBusTimesMasterVolume) {
  ScopedAudioDriver driver("dummy");
  Audio audio(Windowed());
  audio.WaitForDevice();
  if (audio.IsSilent()) GTEST_SKIP() << "the mixer does not open here";
  EXPECT_LT(audio.BusVolume(AudioBus::Music), audio.BusVolume(AudioBus::Effects));
  audio.MasterVolume(0.5f);
  audio.BusVolume(AudioBus::Effects, 1);
  // No bus is named, so the voice goes to Effects, as the bus changes below show.
  const VoiceId voice = audio.Play(Clip("hit", 2.0), 0.5f, false, false, "speaker");
  ASSERT_TRUE(audio.IsPlaying(voice));
  // Audio does not tell which mixer channel a voice got. This is the only voice so far, so the one
  // channel in use must be its own.
  int channel = -1;
  for (int ch = 0; ch < MixerBackend::kChannels; ++ch)
    if (Mix_Playing(ch)) channel = ch;
  ASSERT_GE(channel, 0);
  const VoiceId music = audio.Play(Clip("music", 2.0), 1, false, true, "music", AudioBus::Music);
  ASSERT_TRUE(audio.IsPlaying(music));
  // Counts on the mixer taking the lowest free channel: 1 if the first voice has 0, otherwise 0.
  const int musicChannel = channel == 0 ? 1 : 0;
  ASSERT_TRUE(Mix_Playing(musicChannel));
  audio.BusVolume(AudioBus::Music, 0.25f);
  // A volume of -1 only asks for the current one. MIX_MAX_VOLUME is 128, so 0.5 x 1 x 0.5 gives
  // 32, and the music's 1 x 0.25 x 0.5 gives 16.
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4) << "source 0.5 x bus 1 x master 0.5";
  EXPECT_EQ(Mix_Volume(musicChannel, -1), MIX_MAX_VOLUME / 8) << "source 1 x bus 0.25 x master 0.5";
  audio.BusVolume(AudioBus::Effects, 0.5f);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 8) << "a bus change applies at once";
  EXPECT_EQ(Mix_Volume(musicChannel, -1), MIX_MAX_VOLUME / 8) << "to its own voices only";
  audio.SetVolume(voice, 0.5f, true);
  EXPECT_EQ(Mix_Volume(channel, -1), 0) << "muted";
  EXPECT_TRUE(audio.IsPlaying(voice)) << "muted voices keep running";
  EXPECT_TRUE(audio.Recorded().empty()) << "only the silent backend records";
  audio.Stop(voice);
  EXPECT_FALSE(audio.IsPlaying(voice));
}

TEST(AudioDeviceTest, PausedAudioHoldsEveryVoiceAndThoseStartedMeanwhile) {
  ScopedAudioDriver driver("dummy");
  Audio audio(Windowed());
  audio.WaitForDevice();
  if (audio.IsSilent()) GTEST_SKIP() << "the mixer does not open here";
  const VoiceId music = audio.Play(Clip("music", 2.0), 1, false, true, "music");
  audio.Pause(true);
  const VoiceId hit = audio.Play(Clip("hit", 2.0), 1, false, false, "hit");
  int held = 0;
  // A paused channel still counts as playing to SDL_mixer, so both answers are needed to find
  // voices that are held rather than ended. The second sound began during the pause and must be
  // among them.
  for (int ch = 0; ch < MixerBackend::kChannels; ++ch) held += Mix_Playing(ch) && Mix_Paused(ch) ? 1 : 0;
  EXPECT_EQ(held, 2);
  EXPECT_TRUE(audio.IsPlaying(music) && audio.IsPlaying(hit)) << "held voices still count as playing";
  audio.Pause(false);
  EXPECT_EQ(Mix_Paused(-1), 0) << "all resumed";
}

// Asks SDL_mixer, not Audio, so it counts only what really reached the device; voices that run on
// silently are not in it.
int MixerChannelsPlaying() {
  int playing = 0;
  for (int ch = 0; ch < MixerBackend::kChannels; ++ch) playing += Mix_Playing(ch) ? 1 : 0;
  return playing;
}

// The device opens on a worker thread once the first frame is drawn; what was started before it
// was ready and is still meant to be heard then plays on it.
TEST_F(AudioTest, SoundsStartedBeforeTheDeviceIsReadyPlayOnItThen) {
  ScopedAudioDriver driver("dummy");
  // A second Audio beside the fixture's own. The fixture's Frames moves the game time that this
  // one's voices run on, while its EndFrame has to be called by hand.
  Audio windowed(Windowed());
  const VoiceId music = windowed.Play(Clip("music", 3.0), 0.5f, false, true, "music");
  const VoiceId blip = windowed.Play(Clip("blip", 0.05), 1, false, false, "blip");
  const VoiceId swell = windowed.Play(Clip("swell", 2.0), 1, false, false, "swell");
  windowed.EndFrame();  // the first frame: nothing is asked of the sound device yet
  EXPECT_TRUE(windowed.IsSilent());
  Frames(6);  // 0.1 s of game time: the blip has run its course
  windowed.WaitForDevice();
  if (windowed.IsSilent()) GTEST_SKIP() << "the mixer does not open here";
  EXPECT_TRUE(windowed.IsPlaying(music));
  EXPECT_TRUE(windowed.IsPlaying(swell));
  EXPECT_FALSE(windowed.IsPlaying(blip));
  EXPECT_EQ(MixerChannelsPlaying(), 2) << "the music and the swell reach the device; the ended blip does not";
  // Muting must not free the channel, so the count below drops from 2 to 1 through the stopped
  // swell alone.
  windowed.SetVolume(music, 0.5f, true);
  windowed.Stop(swell);
  EXPECT_EQ(MixerChannelsPlaying(), 1) << "stopping works on the device's voices";
  windowed.EndFrame();
  EXPECT_TRUE(windowed.IsPlaying(music)) << "a muted loop keeps running";
}

// A device that goes away mid-game leaves the game running silent, its voices going on; the
// device found again a few seconds later takes up what still plays.
TEST_F(AudioTest, ALostDeviceGoesSilentAndTheSoundComesBackWithTheNextOne) {
  ScopedAudioDriver driver("dummy");
  Audio windowed(Windowed());
  windowed.WaitForDevice();
  if (windowed.IsSilent()) GTEST_SKIP() << "the mixer does not open here";
  const VoiceId music = windowed.Play(Clip("music", 30.0), 0.5f, false, true, "music");
  SDL_Event removed{};
  removed.type = SDL_AUDIODEVICEREMOVED;
  // Zero marks a playback device; the same event is also sent for microphones.
  removed.adevice.iscapture = 0;
  SDL_PushEvent(&removed);
  // The event is off the queue again before EndFrame runs, so Audio has to have noticed it while
  // it was being pushed. Flushing keeps it from being handled a second time later.
  SDL_FlushEvent(SDL_AUDIODEVICEREMOVED);
  windowed.EndFrame();
  EXPECT_TRUE(windowed.IsSilent());
  EXPECT_TRUE(windowed.DeviceLost());
  EXPECT_TRUE(windowed.IsPlaying(music)) << "the music runs on, unheard";
  const VoiceId blip = windowed.Play(Clip("blip", 1.0), 1, false, false, "blip");
  EXPECT_NE(blip, 0u) << "sounds still start, silently";
  // Each turn moves game time and Audio's own frame count together. The loop ends early if the
  // device is back, and the bound makes a retry that never comes fail below.
  for (int frame = 0; frame < Audio::kDeviceRetryFrames && windowed.IsSilent(); ++frame) {
    Frames(1);
    windowed.EndFrame();
  }
  // The new device may still be opening on its worker when the loop runs out, so this waits for
  // the result before it is judged.
  windowed.WaitForDevice();
  ASSERT_FALSE(windowed.IsSilent()) << "a device again after " << Audio::kDeviceRetryFrames << " frames";
  EXPECT_FALSE(windowed.DeviceLost());
  EXPECT_TRUE(windowed.IsPlaying(music));
  EXPECT_EQ(MixerChannelsPlaying(), 1) << "the music plays on the new device; the blip has ended";
}

}  // namespace
