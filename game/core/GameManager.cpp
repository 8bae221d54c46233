/*
 * Static accessors over two kinds of state: profile values, which go to PlayerPrefs on each call
 * with no cached copy here, and run values, which live in static members and end with the process.
 * Setting the score, the stage or the apples stores the value first and then raises an event, so a
 * listener that reads back gets the new number. Date-times are kept as decimal text, and their
 * getters throw on text that does not decode unless ForgetUndecodableDateTime has cleared the key
 * beforehand.
 */
#include "game/core/GameManager.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <chrono>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"

namespace game {

using engine::PlayerPrefs;

namespace {

// The fallback is what a profile without the key reads, so each getter's second argument is its
// starting value.
int Get(const char* key, int fallback) { return PlayerPrefs::GetInt(key, fallback); }
void Set(const char* key, int value) { PlayerPrefs::SetInt(key, value); }

}  // namespace

void GameManager::score(int value) {
  _score = value;
  onRunValuesChanged.Invoke();
}

void GameManager::Stage(int value) {
  _stage = value;
  onRunValuesChanged.Invoke();
}

int GameManager::Apple() { return Get("Player's Apple", 0); }
void GameManager::Apple(int value) {
  Set("Player's Apple", value);
  onAppleChanged.Invoke();
}
int GameManager::HighScore() { return Get("Player's HighScore", 0); }
void GameManager::HighScore(int value) { Set("Player's HighScore", value); }
int GameManager::Level() { return Get("Level", 1); }
void GameManager::Level(int value) { Set("Level", value); }
int GameManager::XP() { return Get("XP", 0); }
void GameManager::XP(int value) { Set("XP", value); }
int GameManager::SelectedKnifeIndex() { return Get("SelectedKnifeIndex", 0); }
void GameManager::SelectedKnifeIndex(int value) { Set("SelectedKnifeIndex", value); }
// Only a stored 1 reads as on; a missing key counts as on, and any other number as off.
bool GameManager::Sound() { return Get("GameSound", 1) == 1; }
void GameManager::Sound(bool on) { Set("GameSound", on ? 1 : 0); }
bool GameManager::Vibration() { return Get("GameVibration", 1) == 1; }
void GameManager::Vibration(bool on) { Set("GameVibration", on ? 1 : 0); }
int GameManager::Booster1SecondChance() { return Get("Booster1SecondChance", 0); }
void GameManager::Booster1SecondChance(int value) { Set("Booster1SecondChance", value); }
int GameManager::Booster2ExtraContinue() { return Get("Booster2ExtraContinue", 0); }
void GameManager::Booster2ExtraContinue(int value) { Set("Booster2ExtraContinue", value); }
int GameManager::Booster3MoreFreeGift() { return Get("Booster3MoreFreeGift", 0); }
void GameManager::Booster3MoreFreeGift(int value) { Set("Booster3MoreFreeGift", value); }
int GameManager::Booster4MoreOrangesForVideo() { return Get("Booster4MoreOrangesForVideo", 0); }
void GameManager::Booster4MoreOrangesForVideo(int value) { Set("Booster4MoreOrangesForVideo", value); }
int GameManager::Booster5GoldenOrange() { return Get("Booster5GoldenOrange", 0); }
void GameManager::Booster5GoldenOrange(int value) { Set("Booster5GoldenOrange", value); }
int GameManager::Booster6DoubleXp() { return Get("Booster6DoubleXp", 0); }
void GameManager::Booster6DoubleXp(int value) { Set("Booster6DoubleXp", value); }
int GameManager::TotalAdsShowed() { return Get("TotalAdsShowed", 0); }
void GameManager::TotalAdsShowed(int value) { Set("TotalAdsShowed", value); }
int GameManager::TotalLevels() { return Get("TotalLevelsPlayed", 0); }
void GameManager::TotalLevels(int value) { Set("TotalLevelsPlayed", value); }
int GameManager::TotalBosses() { return Get("TotalBossesPlayed", 1); }
void GameManager::TotalBosses(int value) { Set("TotalBossesPlayed", value); }

std::string GameManager::EncodeDateTime(DateTime value) { return std::to_string(engine::WallClock::ToFileTime(value)); }

// The whole text must be one number: "120x" parses 120 but stops at the x, so ptr falls short of
// end and it is rejected. A count too large for 64 bits is reported through ec.
GameManager::DateTime GameManager::DecodeDateTime(const std::string& text) {
  int64_t ticks = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, ticks);
  if (text.empty() || ec != std::errc() || ptr != end)
    throw DateTimeDecodeError("stored date-time is not a decimal FILETIME: \"" + text + "\"");
  // A number can parse and still lie outside the clock's range; rethrowing as DateTimeDecodeError
  // leaves callers one type to catch.
  try {
    return engine::WallClock::FromFileTime(ticks);
  } catch (const std::out_of_range& e) {
    throw DateTimeDecodeError(e.what());
  }
}

bool GameManager::ForgetUndecodableDateTime(const std::string& key) {
  if (!PlayerPrefs::HasKey(key)) return false;
  try {
    // Decoded only to see whether it throws; the result is dropped.
    DecodeDateTime(PlayerPrefs::GetString(key, ""));
    return false;
  } catch (const DateTimeDecodeError& e) {
    spdlog::warn("{}: {}; it is removed and reads as its default", key, e.what());
    PlayerPrefs::DeleteKey(key);
    return true;
  }
}

// The fallback takes the same encode and decode path as a stored value, and it is not written
// back, so an unset key yields a fresh default on each call.
GameManager::DateTime GameManager::ReadDateTime(const char* key, DateTime fallback) {
  return DecodeDateTime(PlayerPrefs::GetString(key, EncodeDateTime(fallback)));
}

GameManager::DateTime GameManager::NextGiftTime() { return ReadDateTime("LastBonusTime", engine::WallClock::Now()); }
void GameManager::NextGiftTime(DateTime value) { PlayerPrefs::SetString("LastBonusTime", EncodeDateTime(value)); }

GameManager::DateTime GameManager::NextRateUsQuery() {
  return ReadDateTime("RateUsQueryTime", engine::WallClock::Now() - std::chrono::hours(1));
}
void GameManager::NextRateUsQuery(DateTime value) { PlayerPrefs::SetString("RateUsQueryTime", EncodeDateTime(value)); }

// The stored time is read before the clock. With no stored gift time, next is itself a slightly
// earlier Now(), so the difference comes out zero or negative and GiftAvalible reports a gift.
GameManager::TimeSpan GameManager::RemendingTimeSpanForGift() {
  const DateTime next = NextGiftTime();
  return next - engine::WallClock::Now();
}

bool GameManager::GiftAvalible() { return RemendingTimeSpanForGift().count() <= 0; }

float GameManager::ScreenHeight() {
  // orthographicSize is half the visible height: a size of 5 gives 10 world units.
  engine::Camera* cam = engine::Camera::main();
  return cam ? 2.0f * cam->orthographicSize : 0.0f;
}

float GameManager::ScreenWidth() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return 0.0f;
  // Scales the height by the aspect ratio: 10 units on a 1080 by 1920 view give 10 / 1920 * 1080 =
  // 5.625.
  return ScreenHeight() / static_cast<float>(cam->pixelHeight()) * static_cast<float>(cam->pixelWidth());
}

// Writes the members directly, so no event is raised and listeners are not told; the stored
// profile is left alone.
void GameManager::ResetRunState() {
  _score = 0;
  _stage = 0;
  _lives = 0;
  _keys = 0;
  isGameOver = false;
  selectedKnifePrefab = {};
}

}  // namespace game
