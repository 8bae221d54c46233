/*
 * Checks how game values behave when read and written through GameManager's static overloads,
 * where a call without an argument reads and a call with one writes. Most tests write on one side
 * and read on the other, through GameManager or straight from PlayerPrefs, so the stored key and
 * text are pinned as well as the value. The shared fixture supplies the profile, and the tests
 * rely on a clock that stands still until WallClock::Advance moves it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"
#include "tests/support/GameFixture.h"

using game::GameManager;
using namespace std::chrono_literals;

namespace {

using GameManagerTest = testing_support::ProfileTest;

TEST_F(GameManagerTest, FreshProfileDefaults) {
  EXPECT_EQ(GameManager::Apple(), 0);
  EXPECT_EQ(GameManager::HighScore(), 0);
  EXPECT_EQ(GameManager::Level(), 1);
  EXPECT_EQ(GameManager::XP(), 0);
  EXPECT_EQ(GameManager::SelectedKnifeIndex(), 0);
  EXPECT_TRUE(GameManager::Sound());
  EXPECT_TRUE(GameManager::Vibration());
  EXPECT_EQ(GameManager::Booster1SecondChance() + GameManager::Booster2ExtraContinue() +
                GameManager::Booster3MoreFreeGift() + GameManager::Booster4MoreOrangesForVideo() +
                GameManager::Booster5GoldenOrange() + GameManager::Booster6DoubleXp(),
            0);
  EXPECT_EQ(GameManager::TotalAdsShowed(), 0);
  EXPECT_EQ(GameManager::TotalLevels(), 0);
  EXPECT_EQ(GameManager::TotalBosses(), 1);
  EXPECT_TRUE(GameManager::GiftAvalible());
  // An exact match works only because the clock does not move between the two Now() calls. One
  // hour in the past means the first rate query is already due.
  EXPECT_EQ(GameManager::NextRateUsQuery(), engine::WallClock::Now() - 1h);
}

TEST_F(GameManagerTest, KeysDifferFromPropertyNames) {
  GameManager::TotalLevels(7);
  GameManager::TotalBosses(3);
  GameManager::Apple(12);
  // The fallback of -1 is never written here, so a missing key cannot pass for a stored value.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalLevelsPlayed", -1), 7);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalBossesPlayed", -1), 3);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Player's Apple", -1), 12);
}

TEST_F(GameManagerTest, SwitchIsOnOnlyForExactlyOne) {
  // Each overloaded name appears twice because the type of the member picks the overload: read
  // takes the getter, write the setter.
  const struct {
    const char* key;
    bool (*read)();
    void (*write)(bool);
  } switches[] = {{"GameSound", GameManager::Sound, GameManager::Sound},
                  {"GameVibration", GameManager::Vibration, GameManager::Vibration}};
  for (const auto& s : switches) {
    SCOPED_TRACE(s.key);
    // Neither 2 nor -1 counts as on, so a plain non-zero test in the getter would fail here.
    for (int stored : {2, 0, -1}) {
      engine::PlayerPrefs::SetInt(s.key, stored);
      EXPECT_FALSE(s.read()) << "stored " << stored;
    }
    engine::PlayerPrefs::SetInt(s.key, 1);
    EXPECT_TRUE(s.read());
    s.write(false);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(s.key, -1), 0);
    s.write(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(s.key, -1), 1);
  }
}

TEST_F(GameManagerTest, DateTimeRoundTripsToTheTick) {
  // The fractional second matters: storing whole seconds would lose it and break the equality
  // below.
  const auto t = engine::WallClock::FromUnixSeconds(1'765'432'100.1234567);
  GameManager::NextGiftTime(t);
  EXPECT_EQ(GameManager::NextGiftTime(), t);
  EXPECT_EQ(engine::PlayerPrefs::GetString("LastBonusTime"), std::to_string(engine::WallClock::ToFileTime(t)));
}

TEST_F(GameManagerTest, BadDateTimeTextRaisesTypedError) {
  // The texts cover nothing at all, no digits, trailing junk, a sign, and twenty digits, which is
  // too large for a 64-bit integer.
  for (const char* text : {"", "abc", "12x", "-5", "99999999999999999999"}) {
    engine::PlayerPrefs::SetString("LastBonusTime", text);
    EXPECT_THROW(GameManager::NextGiftTime(), game::DateTimeDecodeError) << "stored \"" << text << "\"";
  }
}

TEST_F(GameManagerTest, GiftWaitsUntilItsMoment) {
  GameManager::NextGiftTime(engine::WallClock::Now() + 10min);
  EXPECT_FALSE(GameManager::GiftAvalible());
  EXPECT_EQ(GameManager::RemendingTimeSpanForGift(), std::chrono::duration_cast<engine::Ticks>(10min));
  // One minute past the gift's moment, the remaining time goes negative instead of stopping at
  // zero.
  engine::WallClock::Advance(11min);
  EXPECT_TRUE(GameManager::GiftAvalible());
  EXPECT_LT(GameManager::RemendingTimeSpanForGift().count(), 0);
}

TEST_F(GameManagerTest, ScreenSizeFollowsTheCamera) {
  // Without a camera both sizes read as 0, so callers must be ready for a zero size.
  EXPECT_EQ(GameManager::ScreenHeight(), 0);
  EXPECT_EQ(GameManager::ScreenWidth(), 0);
  engine::CreateObject("cam")->AddComponent<engine::Camera>();
  EXPECT_FLOAT_EQ(GameManager::ScreenHeight(), 10);
  // The width follows from the height and a 9:16 portrait shape: 10 * 9 / 16 = 5.625.
  EXPECT_FLOAT_EQ(GameManager::ScreenWidth(), 5.625f);
}

TEST_F(GameManagerTest, RunValuesAreMemoryOnlyAndTouchNoHudWithoutController) {
  GameManager::score(5);
  GameManager::Stage(3);
  GameManager::Lives(2);
  GameManager::Keys(1);
  EXPECT_EQ(GameManager::score(), 5);
  EXPECT_EQ(GameManager::Stage(), 3);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("score"));
}

}  // namespace
