/*
 * Checks which sounds and vibrations the game sets off, by reading the audio engine's record of
 * started clips and its list of playing voices instead of listening. SoundTest builds a
 * SoundManager by hand and tests it and Music alone. SceneSoundTest uses the real scenes: it runs
 * an action, collects the names of the clips started meanwhile and looks for the expected one.
 * Sound, vibration and music each have their own switch, and the tests check that each is obeyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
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
  // The bank is loaded first, because the clips fetched from it are assigned to the manager below.
  // The closing frame lets the new components start before a test uses them.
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
  // Counts every clip started so far, finished ones included, so tests compare it before and after
  // a step.
  size_t Played() { return eng->audio().Recorded().size(); }
  engine::AudioSource* efx = nullptr;
  SoundManager* manager = nullptr;
};

TEST_F(SoundTest, EffectsOverlapAndFollowTheSwitch) {
  const auto hit = game::SoundBank::Get("wood_hit");
  manager->PlaySingle(hit, 1);
  manager->PlaySingle(hit, 1);
  EXPECT_EQ(Played(), 2u) << "two effects in one frame both sound";
  EXPECT_EQ(eng->audio().Playing().size(), 2u);

  // Written straight to the preferences, so the manager has to look at the stored switch when
  // asked to play and not at a value kept from its start.
  engine::PlayerPrefs::SetInt("GameSound", 0);
  manager->PlaySingle(hit, 1);
  manager->PlaybtnSfx();
  manager->PlayTimerSound();
  EXPECT_EQ(Played(), 2u) << "silent with the switch off";
  // Started on the source directly, since the manager would refuse with the switch off and there
  // would be nothing to stop.
  efx->clip = manager->timeSfx;
  efx->Play();
  manager->StopTimerSound();
  EXPECT_FALSE(efx->isPlaying());
  EXPECT_EQ(efx->clip, nullptr) << "stopped and cleared whatever the switch says";
  // Nothing is checked afterwards: the call only has to return when there is no clip.
  manager->PlaySingle(nullptr, 1);
}

TEST_F(SoundTest, WithoutASoundDeviceSoundsAreTimedButNeverMade) {
  const auto gift = game::SoundBank::Get("gift");
  ASSERT_TRUE(gift);
  manager->PlaySingle(gift, 1);
  manager->PlaybtnSfx();
  Frames(2);
  EXPECT_FALSE(eng->audio().Playing().empty()) << "the gift jingle still runs its length";
  // Just past the clip's full length, which is known although its samples were never made.
  Seconds(static_cast<double>(gift->length()) + 0.1);
  EXPECT_TRUE(eng->audio().Playing().empty());
  for (const char* name : {"gift", "button_click", "music_main"})
    EXPECT_FALSE(game::SoundBank::Get(name)->made()) << name << " was synthesised for nobody";
}

TEST_F(SoundTest, ALaterSoundManagerRemovesItself) {
  engine::Object* second = engine::CreateObject("SoundManager2");
  second->AddComponent<SoundManager>();
  // Checked without a frame in between, so the second manager has to give way as soon as it is
  // added; the first stays the instance.
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_EQ(SoundManager::instance.get(), manager);
}

TEST_F(SoundTest, MusicChangeFadesForHalfASecond) {
  engine::Object* o = engine::CreateObject("Music");
  auto* source = o->AddComponent<engine::AudioSource>();
  auto* music = o->AddComponent<game::Music>();
  music->audioSource = source;
  // The list is indexed by track type: MainMusic finds its clip at 1, and the null before it
  // stands for no clip.
  music->musicClips = {nullptr, game::SoundBank::Get("music_main")};
  source->clip = game::SoundBank::Get("gift");
  source->Play();
  music->Play(game::Music::Type::MainMusic);
  // The old clip stays on the source while it fades. 0.45 s and 0.55 s after the call lie on
  // either side of the swap.
  EXPECT_NE(source->clip, music->musicClips[1]);
  Seconds(0.45);
  EXPECT_NE(source->clip, music->musicClips[1]);
  Seconds(0.1);
  EXPECT_EQ(source->clip, music->musicClips[1]);
  EXPECT_TRUE(source->isPlaying());
  // The fade lowers the source's volume, so it has to be back at full for the new track to be
  // heard.
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  const size_t before = Played();
  music->Play(game::Music::Type::MainMusic);
  music->Play(game::Music::Type::None);
  // Longer than the half-second fade, so a restart put off until after a fade would show in the
  // count as well.
  Seconds(0.6);
  EXPECT_EQ(Played(), before) << "the playing track is not started again";
}

TEST_F(SoundTest, VibrationFollowsItsSwitch) {
  // On the desktop a vibration is a short shake of the main camera.
  auto* camera = engine::CreateObject("Main Camera")->AddComponent<engine::Camera>();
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
  game::GamePlayManager& gm() { return *game::GamePlayManager::instance; }
  // Names of the clips started while `action` runs.
  std::vector<std::string> ClipsDuring(const std::function<void()>& action) {
    // The record only grows while the action runs, so everything from this index on was started by
    // it. A delayed sound is caught only if the action itself steps time far enough.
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
  static std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return "[" + out + "]";
  }
  // A knife that collides or passes through things as a thrown one.
  engine::Object* FlyingKnife() {
    engine::Object* k = engine::Instantiate(gm().knifePrefab);
    k->GetComponent<game::Knife>()->isFire = true;
    return k;
  }
  // A thrown knife touches another thrown one.
  void Strike() { FlyingKnife()->GetComponent<game::Knife>()->OnCollisionEnter2D(*FlyingKnife()); }
  // The knife's trigger shape, which the pickups react to.
  static engine::Collider2D& Sweep(engine::Object& knife) {
    // Relies on the trigger being the last box collider added to the knife; a further one added
    // after it would be picked up instead.
    return *knife.GetComponents<engine::BoxCollider2D>().back();
  }
  // A pickup built from `prefab` on the log, touched by a passing knife.
  template <class Pickup>
  void Collect(const engine::Prefab& prefab) {
    engine::Object* pickup = engine::Instantiate(prefab, &gm().currentCircle->gameObject());
    // Lets the new pickup start before it is touched.
    Frames(1);
    pickup->GetComponent<Pickup>()->OnTriggerEnter2D(Sweep(*FlyingKnife()));
  }
  // Throws the ready knife at a log with nothing on its rim and lets it stick.
  void ThrowAtBareWood() {
    // With the turning stopped and the rim emptied, the throw can't hit a knife or a pickup by
    // chance. The half second gives the next knife time to get ready.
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
  // The order matters. The throw only launches the knife, and the next step lets it land. The last
  // knife comes at the end because it finishes the log that the earlier steps need.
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
         game::Circle& log = *gm().currentCircle;
         // Counts the knives already in the log, so the one that landed earlier isn't made up for:
         // with a total of 7 and one stuck, six more follow.
         while (static_cast<int>(log.hitedKnife.size()) < log.totalKnife)
           log.OnKnifeStuck(FlyingKnife()->GetComponent<game::Knife>());
       },
       "last_hit"},
  };
  for (const auto& step : steps) {
    const auto clips = ClipsDuring(step.action);
    EXPECT_TRUE(Has(clips, step.clip)) << step.event << ": expected " << step.clip << ", got " << Joined(clips);
    // Asked straight after the strike, before later steps could let the short shake run out.
    if (std::string(step.event) == "strike") {
      EXPECT_TRUE(engine::Camera::main()->shaking()) << "a strike vibrates the device";
    }
  }
}

TEST_F(SceneSoundTest, SoundSwitchOffSilencesEffectsAndVibrationSwitchOffTheShake) {
  // Both switches are set before the scene starts, so the run never sees them on.
  game::GameManager::Sound(false);
  game::GameManager::Vibration(false);
  StartGame();
  Seconds(0.5);
  const auto clips = ClipsDuring([&] {
    ThrowAtBareWood();
    Seconds(0.5);
    Collect<game::Apple>(gm().ApplePrefab);
    Strike();
  });
  for (const char* effect : {"knife_throw", "wood_hit", "apple_splat", "metal_strike"})
    EXPECT_FALSE(Has(clips, effect)) << effect << " played with the switch off: " << Joined(clips);
  // The strike was the last action and no frame has passed since, so a shake it had started would
  // still be running.
  EXPECT_FALSE(engine::Camera::main()->shaking());
}

// Buttons that lead somewhere click first.
TEST_F(SceneSoundTest, MenuButtonsClick) {
  // Only makes the scenes known by name; the loop below loads them itself.
  game::RegisterHomeScene();
  game::RegisterGameScene({});
  const std::pair<const char*, const char*> buttons[] = {
      {"HomeScene", "OnGiftClick"},    {"HomeScene", "RateGame"},           {"HomeScene", "OpenShopUI"},
      {"HomeScene", "OpenSettingUI"},  {"HomeScene", "OpenPowerUpsWindow"}, {"HomeScene", "OnPlayClick"},
      {"GameScene", "SkipLevelButton"}};
  for (const auto& [scene, button] : buttons) {
    // Loaded afresh for every button, since the click before may have opened a window or begun to
    // leave the scene.
    engine::SceneManager::LoadScene(scene);
    Frames(2);
    engine::Object* object = world().Find(button);
    ASSERT_TRUE(object) << button;
    const auto clips = ClipsDuring([&] { object->GetComponent<engine::Button>()->OnClick(); });
    EXPECT_TRUE(Has(clips, "button_click")) << button << " in " << scene << ": got " << Joined(clips);
  }
}

// The music source of each scene starts the main track on its own and loops it on the music bus;
// one track plays at a time, and the "music_enabled" switch keeps it quiet.
TEST_F(SceneSoundTest, MainMusicLoopsInBothScenes) {
  game::RegisterHomeScene();
  game::RegisterGameScene({});
  std::string track;
  for (const bool enabled : {true, false}) {
    game::CUtils::SetBool("music_enabled", enabled);
    // Drops the starts of the earlier round, so the count at the end covers one switch setting
    // only.
    eng->audio().ClearRecords();
    for (const char* scene : {"HomeScene", "GameScene"}) {
      engine::SceneManager::LoadScene(scene);
      Frames(3);
      ASSERT_TRUE(game::Music::instance) << scene;
      EXPECT_EQ(game::Music::instance->currentType, game::Music::Type::MainMusic) << scene;
      // Taken from the scene's own music object, so the test follows the clip in use. Kept outside
      // the loop because the count of starts below needs it too.
      track = game::Music::instance->musicClips.at(1)->name();
      int playing = 0;
      for (const engine::PlayingSound& voice : eng->audio().Playing())
        if (voice.clipName == track) {
          ++playing;
          EXPECT_TRUE(voice.loop) << scene;
          EXPECT_EQ(voice.sourceObjectName, "Music") << scene;
          EXPECT_EQ(voice.bus, engine::AudioBus::Music) << scene << ": mixed under the effects";
          EXPECT_TRUE(!voice.muted && voice.volume > 0) << scene;
        }
      // One voice after the change from home to play also shows that the earlier scene's track has
      // stopped. With music off there is no voice at all, not a muted one.
      EXPECT_EQ(playing, enabled ? 1 : 0) << scene << " with music " << (enabled ? "on" : "off");
    }
    int started = 0;
    // Only looping starts count, so a track started once without its loop flag is missed and the
    // total falls short.
    for (const engine::PlayRecord& r : eng->audio().Recorded()) started += r.clipName == track && r.loop;
    EXPECT_EQ(started, enabled ? 2 : 0) << "once per scene with music " << (enabled ? "on" : "off");
  }
}

}  // namespace
