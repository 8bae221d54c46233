/*
 * Checks that sounds, music and vibration follow game events and the player's switches, by reading
 * the audio engine's records instead of listening. Recorded() serves as a growing log of starts,
 * so tests compare its length before and after an action, while Playing() gives the voices alive
 * now, with volume, bus and id. The first fixture builds a lone sound manager by hand; the second
 * runs the real scenes and calls collision and button handlers directly. Tests move game time with
 * Frames() and Seconds(), at 60 frames to the second, to step over fades and clip lengths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/knife/AdditionalLife.h"
#include "game/knife/Apple.h"
#include "game/knife/Knife.h"
#include "game/knife/Money.h"
#include "game/level/Circle.h"
#include "game/run/GamePlayManager.h"
#include "game/support/Music.h"
#include "game/support/SoundBank.h"
#include "game/support/SoundManager.h"
#include "tests/support/GameFixture.h"

using game::SoundManager;

namespace {

class SoundTest : public testing_support::ProfileTest {
 protected:
  // The base SetUp has to come first: it creates the engine that the objects below live in and
  // opens the fresh profile that holds the switches.
  void SetUp() override {
    ProfileTest::SetUp();
    game::SoundBank::Load();
    engine::Object* o = engine::CreateObject("SoundManager");
    efx = o->AddComponent<engine::AudioSource>();
    manager = o->AddComponent<SoundManager>();
    manager->efxSource = efx;
    manager->timeSfx = game::SoundBank::Get("countdown_tick");
    manager->btnSfx = game::SoundBank::Get("button_click");
    Frames(1);
  }
  // Counts starts since the engine was created, including voices that have ended, so a sound that
  // must not play shows as an unchanged number.
  size_t Played() { return eng->audio().Recorded().size(); }
  engine::AudioSource* efx = nullptr;
  SoundManager* manager = nullptr;
};

TEST_F(SoundTest, EffectsOverlapAndFollowTheSwitch) {
  const auto hit = game::SoundBank::Get("wood_hit");
  // No frame runs between the two calls, so the second effect must get a voice of its own and not
  // cut off the first.
  manager->PlaySingle(hit, 1);
  manager->PlaySingle(hit, 1);
  EXPECT_EQ(Played(), 2u) << "two effects in one frame both sound";
  EXPECT_EQ(eng->audio().Playing().size(), 2u);

  // The switch is written straight to the preferences and the manager is not told, so it has to
  // look the value up when asked to play.
  engine::PlayerPrefs::SetInt("GameSound", 0);
  manager->PlaySingle(hit, 1);
  manager->PlaybtnSfx();
  manager->PlayTimerSound();
  EXPECT_EQ(Played(), 2u) << "silent with the switch off";
  // The source is started by hand, because with the switch off the manager would not start it and
  // StopTimerSound() would have nothing to stop.
  efx->clip = manager->timeSfx;
  efx->Play();
  manager->StopTimerSound();
  EXPECT_FALSE(efx->isPlaying());
  EXPECT_EQ(efx->clip, nullptr) << "stopped and cleared whatever the switch says";
  // A null clip only has to be survived; no expectation follows. The switch is still off here.
  manager->PlaySingle(nullptr, 1);
}

TEST_F(SoundTest, WithoutASoundDeviceSoundsAreTimedButNeverMade) {
  const auto gift = game::SoundBank::Get("gift");
  ASSERT_TRUE(gift);
  manager->PlaySingle(gift, 1);
  manager->PlaybtnSfx();
  Frames(2);
  EXPECT_FALSE(eng->audio().Playing().empty()) << "the gift jingle still runs its length";
  // The tenth of a second on top of the clip's length keeps frame rounding from leaving the voice
  // alive at the next check.
  Seconds(static_cast<double>(gift->length()) + 0.1);
  EXPECT_TRUE(eng->audio().Playing().empty());
  // Two of these clips were played and music_home was not; none may have had its samples made,
  // since timing a clip needs only its length.
  for (const char* name : {"gift", "button_click", "music_home"})
    EXPECT_FALSE(game::SoundBank::Get(name)->made()) << name << " was synthesised for nobody";
}

// No frame runs after the second component is added, so it must mark its object destroyed while
// being added and leave the instance pointing at the first.
TEST_F(SoundTest, ALaterSoundManagerRemovesItself) {
  engine::Object* second = engine::CreateObject("SoundManager2");
  second->AddComponent<SoundManager>();
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_EQ(SoundManager::instance.get(), manager);
}

// The playing voice of `clip`, or none.
const engine::PlayingSound* Voice(const std::vector<engine::PlayingSound>& playing,
                                  const std::shared_ptr<engine::AudioClip>& clip) {
  // The result points into the caller's vector and dies when that vector is reassigned, so look a
  // voice up again after each new snapshot. With two voices of one clip, the first is returned.
  for (const auto& v : playing)
    if (v.clipName == clip->name()) return &v;
  return nullptr;
}

// A theme change crossfades over a second and a half; the run's theme plays on unheard through a
// boss fight and comes back where it was; asking for the theme that plays changes nothing.
TEST_F(SoundTest, MusicCrossfadesAndTheRunsThemeWaitsOutTheBoss) {
  engine::Object* o = engine::CreateObject("Music");
  auto* music = o->AddComponent<game::Music>();
  music->audioSource = o->AddComponent<engine::AudioSource>();
  music->fadingSource = o->AddComponent<engine::AudioSource>();
  music->heldSource = o->AddComponent<engine::AudioSource>();
  const auto play = game::SoundBank::Get("music_play");
  const auto boss = game::SoundBank::Get("music_boss");
  music->musicClips = {nullptr, game::SoundBank::Get("music_home"), play, boss};
  music->Play(game::Music::Type::GameMusic);
  // Two seconds outlast the one and a half of the fade, so the volume must have reached exactly 1.
  Seconds(2.0);
  auto now = eng->audio().Playing();
  ASSERT_TRUE(Voice(now, play));
  EXPECT_FLOAT_EQ(Voice(now, play)->volume, 1.0f);
  // The id is copied out because `now` is overwritten below; it later tells a resumed voice from a
  // restarted one.
  const engine::VoiceId runVoice = Voice(now, play)->id;

  music->Play(game::Music::Type::BossMusic);
  // 0.75 s is 45 frames, half of the fade. The bounds of 0.3 and 0.9 are wide enough for a linear
  // crossfade (0.5 each) and an equal-power one (about 0.71 each).
  Seconds(0.75);
  now = eng->audio().Playing();
  ASSERT_TRUE(Voice(now, play) && Voice(now, boss)) << "both sound halfway through";
  EXPECT_GT(Voice(now, play)->volume, 0.3f);
  EXPECT_LT(Voice(now, play)->volume, 0.9f);
  EXPECT_GT(Voice(now, boss)->volume, 0.3f);
  EXPECT_LT(Voice(now, boss)->volume, 0.9f);
  // This brings the total to 1.75 s, past the end of the fade: the boss theme is at full volume
  // and the run's theme at zero, yet still among the playing voices.
  Seconds(1.0);
  now = eng->audio().Playing();
  ASSERT_TRUE(Voice(now, boss));
  EXPECT_FLOAT_EQ(Voice(now, boss)->volume, 1.0f);
  ASSERT_TRUE(Voice(now, play)) << "the run's theme plays on under the boss fight";
  EXPECT_EQ(Voice(now, play)->volume, 0.0f);

  // Neither asking for the current theme nor asking for None may start a voice, so the count of
  // starts has to stay put.
  const size_t before = Played();
  music->Play(game::Music::Type::BossMusic);
  music->Play(game::Music::Type::None);
  Seconds(0.5);
  EXPECT_EQ(Played(), before) << "the playing theme is not started again";

  music->Play(game::Music::Type::GameMusic);
  Seconds(2.0);
  now = eng->audio().Playing();
  ASSERT_TRUE(Voice(now, play));
  // A theme started afresh would get a new id, so an equal id shows that the same voice ran on
  // through the fight.
  EXPECT_EQ(Voice(now, play)->id, runVoice) << "the run's theme comes back where it was, not from its start";
  EXPECT_FLOAT_EQ(Voice(now, play)->volume, 1.0f);
  EXPECT_FALSE(Voice(now, boss)) << "the boss theme ends with its fade";
}

TEST_F(SoundTest, VibrationFollowsItsSwitch) {
  // On the desktop a vibration is a short shake of the main camera.
  auto* camera = engine::CreateObject("Main Camera")->AddComponent<engine::Camera>();
  // The switch is set both ways around the same call, and the camera is read at once, before a
  // frame could end the shake.
  game::GameManager::Vibration(false);
  manager->playVibrate();
  EXPECT_FALSE(camera->shaking()) << "switch off: no vibration";
  game::GameManager::Vibration(true);
  manager->playVibrate();
  EXPECT_TRUE(camera->shaking()) << "switch on: one vibration";
}

// The real scenes: what the game itself plays.
class SceneSoundTest : public testing_support::GameSceneTest {
 protected:
  // Valid only once StartGame() or a scene load has created the play manager; before that there is
  // nothing to dereference.
  game::GamePlayManager& gm() { return *game::GamePlayManager::instance; }
  // Names of the clips started while `action` runs.
  std::vector<std::string> ClipsDuring(const std::function<void()>& action) {
    // Remembers the length of the log, runs the action and returns the entries added since. With 4
    // records before and 6 after, entries 4 and 5 are returned, in starting order.
    const size_t before = eng->audio().Recorded().size();
    action();
    std::vector<std::string> names;
    const auto& records = eng->audio().Recorded();
    for (size_t i = before; i < records.size(); ++i) names.push_back(records[i].clipName);
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& clip) {
    return std::find(names.begin(), names.end(), clip) != names.end();
  }
  // Makes failure messages readable: two names give "[a, b]", and no names give "[]".
  static std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return "[" + out + "]";
  }
  // A knife that collides or passes through things as a thrown one.
  engine::Object* FlyingKnife() {
    // The flag is set by hand in place of a real throw, so the collision handlers treat the knife
    // as flying without its having to travel.
    engine::Object* k = engine::Instantiate(gm().knifePrefab);
    k->GetComponent<game::Knife>()->isFire = true;
    return k;
  }
  // A thrown knife touches another thrown one.
  void Strike() { FlyingKnife()->GetComponent<game::Knife>()->OnCollisionEnter2D(*FlyingKnife()); }
  // The knife's trigger shape, which the pickups react to.
  static engine::Collider2D& Sweep(engine::Object& knife) {
    // Picks the last box collider on the knife, so it depends on the order in which the prefab
    // adds them.
    return *knife.GetComponents<engine::BoxCollider2D>().back();
  }
  // A pickup built from `prefab` on the log, touched by a passing knife.
  template <class Pickup>
  void Collect(const engine::Prefab& prefab) {
    // The pickup gets one frame on the log before it is touched. The knife is created after that
    // frame, so only the direct handler call brings the two together.
    engine::Object* pickup = engine::Instantiate(prefab, &gm().currentCircle->gameObject());
    Frames(1);
    pickup->GetComponent<Pickup>()->OnTriggerEnter2D(Sweep(*FlyingKnife()));
  }
  // Throws the ready knife at a log with nothing on its rim and lets it stick.
  void ThrowAtBareWood() {
    // Anything left on the rim could be hit in place of the wood. The method returns right at the
    // throw; the caller has to run the frames in which the knife lands.
    engine::KillTweens(&gm().currentCircle->gameObject());
    for (engine::Object* child : gm().currentCircle->gameObject().children()) engine::DestroyImmediate(child);
    Seconds(0.5);
    gm().Throw();
  }
};

TEST_F(SceneSoundTest, EveryGameplayEventIsHeard) {
  game::GameManager::Lives(1);  // the strike spends it, so the run goes on to the last knife
  StartGame();
  Seconds(0.5);
  // The steps share one run and their order matters: the knife thrown in the first lands during
  // the second, and filling the log comes last because it finishes it.
  const struct {
    const char* event;
    std::function<void()> action;
    const char* clip;
  } steps[] = {
      {"throw", [&] { ThrowAtBareWood(); }, "knife_throw"},
      {"knife sticks", [&] { Seconds(0.5); }, "wood_hit"},
      {"apple", [&] { Collect<game::Apple>(gm().ApplePrefab); }, "apple_splat"},
      {"key", [&] { Collect<game::Money>(gm().MoneyPrefab); }, "key_jingle"},
      {"extra life", [&] { Collect<game::AdditionalLife>(gm().AdditionalLifePrefab); }, "extra_life"},
      {"strike", [&] { Strike(); }, "metal_strike"},
      {"last knife",
       [&] {
         // The loop relies on OnKnifeStuck() adding to hitedKnife. Knives that stuck in earlier
         // steps count too: with 2 of 7 in place, five more are added.
         game::Circle& log = *gm().currentCircle;
         while (static_cast<int>(log.hitedKnife.size()) < log.totalKnife)
           log.OnKnifeStuck(FlyingKnife()->GetComponent<game::Knife>());
       },
       "last_hit"},
  };
  for (const auto& step : steps) {
    const auto clips = ClipsDuring(step.action);
    EXPECT_TRUE(Has(clips, step.clip)) << step.event << ": expected " << step.clip << ", got " << Joined(clips);
    // Comparing through std::string compares the text; two const char* would compare addresses.
    if (std::string(step.event) == "strike") {
      EXPECT_TRUE(engine::Camera::main()->shaking()) << "a strike vibrates the device";
    }
  }
}

TEST_F(SceneSoundTest, SoundSwitchOffSilencesEffectsAndVibrationSwitchOffTheShake) {
  game::GameManager::Sound(false);
  game::GameManager::Vibration(false);
  StartGame();
  Seconds(0.5);
  // The throw, its landing, an apple and a strike run as one action. Only the four effect names
  // are then refused, so a music theme starting meanwhile does not fail the test.
  const auto clips = ClipsDuring([&] {
    ThrowAtBareWood();
    Seconds(0.5);
    Collect<game::Apple>(gm().ApplePrefab);
    Strike();
  });
  for (const char* effect : {"knife_throw", "wood_hit", "apple_splat", "metal_strike"})
    EXPECT_FALSE(Has(clips, effect)) << effect << " played with the switch off: " << Joined(clips);
  EXPECT_FALSE(engine::Camera::main()->shaking());
}

// Buttons that lead somewhere click first.
TEST_F(SceneSoundTest, MenuButtonsClick) {
  game::RegisterHomeScene();
  game::RegisterGameScene({});
  const std::pair<const char*, const char*> buttons[] = {
      {"HomeScene", "OnGiftClick"},    {"HomeScene", "RateGame"},           {"HomeScene", "OpenShopUI"},
      {"HomeScene", "OpenSettingUI"},  {"HomeScene", "OpenPowerUpsWindow"}, {"HomeScene", "OnPlayClick"},
      {"GameScene", "SkipLevelButton"}};
  for (const auto& [scene, button] : buttons) {
    // The scene is loaded anew for each button, since the click before may have led out of it.
    engine::SceneManager::LoadScene(scene);
    Frames(2);
    engine::Object* object = world().Find(button);
    // An assertion, not an expectation, because the next line dereferences the object.
    ASSERT_TRUE(object) << button;
    const auto clips = ClipsDuring([&] { object->GetComponent<engine::Button>()->OnClick(); });
    EXPECT_TRUE(Has(clips, "button_click")) << button << " in " << scene << ": got " << Joined(clips);
  }
}

// Each scene crossfades to its own theme, looping on the music bus, from the one music player
// that lives across the scene loads; with "music_enabled" off nothing plays.
TEST_F(SceneSoundTest, EachSceneCrossfadesToItsTheme) {
  game::RegisterHomeScene();
  game::RegisterGameScene({});
  // The "on" pass runs first, so the "off" pass begins with a theme still playing and also shows
  // that it falls silent.
  for (const bool enabled : {true, false}) {
    game::CUtils::SetBool("music_enabled", enabled);
    for (const auto& [scene, type, theme] : {std::tuple{"HomeScene", game::Music::Type::MainMusic, "music_home"},
                                             std::tuple{"GameScene", game::Music::Type::GameMusic, "music_play"}}) {
      engine::SceneManager::LoadScene(scene);
      Seconds(2.0);
      ASSERT_TRUE(game::Music::instance) << scene;
      // The type must follow the scene even with music off; only the sound is held back.
      EXPECT_EQ(game::Music::instance->currentType, type) << scene;
      std::vector<std::string> heard;
      // Voices at zero volume are skipped, because a held theme may play on unheard. Comparing
      // whole lists then demands exactly one audible theme, or none.
      for (const engine::PlayingSound& voice : eng->audio().Playing())
        if (voice.bus == engine::AudioBus::Music && voice.volume > 0) {
          heard.push_back(voice.clipName);
          EXPECT_TRUE(voice.loop) << scene;
          EXPECT_EQ(voice.sourceObjectName, "Music") << scene;
        }
      const std::vector<std::string> expected = enabled ? std::vector<std::string>{theme} : std::vector<std::string>{};
      EXPECT_EQ(heard, expected) << scene << " with music " << (enabled ? "on" : "off");
    }
  }
}

}  // namespace
