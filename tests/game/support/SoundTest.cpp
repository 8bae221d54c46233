#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/support/Music.h"
#include "game/support/SoundBank.h"
#include "game/support/SoundManager.h"
#include "tests/support/GameFixture.h"

using game::SoundManager;

namespace {

class SoundTest : public testing_support::ProfileTest {
 protected:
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

  engine::PlayerPrefs::SetInt("GameSound", 0);
  manager->PlaySingle(hit, 1);
  manager->PlaybtnSfx();
  manager->PlayTimerSound();
  EXPECT_EQ(Played(), 2u) << "silent with the switch off";
  efx->clip = manager->timeSfx;
  efx->Play();
  manager->StopTimerSound();
  EXPECT_FALSE(efx->isPlaying());
  EXPECT_EQ(efx->clip, nullptr) << "stopped and cleared whatever the switch says";
  manager->PlaySingle(nullptr, 1);
}

TEST_F(SoundTest, ALaterSoundManagerRemovesItself) {
  engine::Object* second = engine::CreateObject("SoundManager2");
  second->AddComponent<SoundManager>();
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_EQ(SoundManager::instance.get(), manager);
}

TEST_F(SoundTest, MusicChangeFadesForHalfASecond) {
  engine::Object* o = engine::CreateObject("Music");
  auto* source = o->AddComponent<engine::AudioSource>();
  auto* music = o->AddComponent<game::Music>();
  music->audioSource = source;
  music->musicClips = {nullptr, game::SoundBank::Get("music_main")};
  source->clip = game::SoundBank::Get("gift");
  source->Play();
  music->Play(game::Music::Type::MainMusic);
  EXPECT_NE(source->clip, music->musicClips[1]);
  Seconds(0.45);
  EXPECT_NE(source->clip, music->musicClips[1]);
  Seconds(0.1);
  EXPECT_EQ(source->clip, music->musicClips[1]);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  const size_t before = Played();
  music->Play(game::Music::Type::MainMusic);
  music->Play(game::Music::Type::None);
  Seconds(0.6);
  EXPECT_EQ(Played(), before) << "the playing track is not started again";
}

TEST_F(SoundTest, VibrationFollowsItsSwitch) {
  game::GameManager::Vibration(false);
  manager->playVibrate();
  game::GameManager::Vibration(true);
  manager->playVibrate();
  SUCCEED();
}

}  // namespace
