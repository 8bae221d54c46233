// The player's profile (read and written straight through the preference store, which is the
// only copy) and the values one run shares between the log, the knives and the controller.
#pragma once
#include <stdexcept>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "engine/core/WallClock.h"

namespace game {

// A stored date-time whose text is not a valid FILETIME count.
class DateTimeDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameManager {
 public:
  using DateTime = engine::DateTime;
  using TimeSpan = engine::Ticks;

  // Run state, in memory only.
  static int score() { return _score; }
  static void score(int value);  // raises onRunValuesChanged
  static int Stage() { return _stage; }
  static void Stage(int value);  // raises onRunValuesChanged
  static int Lives() { return _lives; }
  static void Lives(int value) { _lives = value; }
  static int Keys() { return _keys; }
  static void Keys(int value) { _keys = value; }
  static inline bool isGameOver = false;
  // The knife skin chosen in the shop; empty means the scene's default knife.
  static inline engine::Prefab selectedKnifePrefab;

  // Raised after the score or the stage is set; the play scene's HUD follows it.
  static inline engine::Event<> onRunValuesChanged;
  // Raised after the apple balance is written; the apple counter follows it.
  static inline engine::Event<> onAppleChanged;

  // Persisted profile.
  static int Apple();
  static void Apple(int value);  // raises onAppleChanged
  static int HighScore();
  static void HighScore(int value);
  static int Level();
  static void Level(int value);
  static int XP();
  static void XP(int value);
  static int SelectedKnifeIndex();
  static void SelectedKnifeIndex(int value);
  static bool Sound();
  static void Sound(bool on);
  static bool Vibration();
  static void Vibration(bool on);
  // Throw DateTimeDecodeError when the stored text does not decode.
  static DateTime NextGiftTime();
  static void NextGiftTime(DateTime value);
  static DateTime NextRateUsQuery();
  static void NextRateUsQuery(DateTime value);
  static int Booster1SecondChance();
  static void Booster1SecondChance(int value);
  static int Booster2ExtraContinue();
  static void Booster2ExtraContinue(int value);
  static int Booster3MoreFreeGift();
  static void Booster3MoreFreeGift(int value);
  static int Booster4MoreOrangesForVideo();
  static void Booster4MoreOrangesForVideo(int value);
  static int Booster5GoldenOrange();
  static void Booster5GoldenOrange(int value);
  static int Booster6DoubleXp();
  static void Booster6DoubleXp(int value);
  static int TotalAdsShowed();
  static void TotalAdsShowed(int value);
  static int TotalLevels();
  static void TotalLevels(int value);
  static int TotalBosses();
  static void TotalBosses(int value);

  static bool GiftAvalible();
  static TimeSpan RemendingTimeSpanForGift();

  // Visible world size in world units; 0 without a main camera.
  static float ScreenHeight();
  static float ScreenWidth();

  // FILETIME decimal text, as stored.
  static std::string EncodeDateTime(DateTime value);
  static DateTime DecodeDateTime(const std::string& text);
  // Removes a stored date-time that does not decode, so it reads as its default again; returns
  // true when it did.
  static bool ForgetUndecodableDateTime(const std::string& key);

  // Back to the values of a fresh process (tests).
  static void ResetRunState();

 private:
  static DateTime ReadDateTime(const char* key, DateTime fallback);
  static inline int _score = 0;
  static inline int _stage = 0;
  static inline int _lives = 0;
  static inline int _keys = 0;
};

}  // namespace game
