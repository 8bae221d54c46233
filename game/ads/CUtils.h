// Static toolbox: booleans and doubles in the preference store, the local clock, per-action
// time stamps for pacing, the store page, the rated flag and scene loading.
#pragma once
#include <string>
#include <string_view>

namespace game {

class CUtils {
 public:
  static inline int adPeriod = 60;  // seconds between interstitials
  // Stamped only when an ad is actually shown on screen (an interstitial, or a rewarded video
  // that bought apples); the rewarded-video buttons wait from it. "show_ads" is also stamped by
  // the analytics readiness check, which holds off interstitials only.
  static constexpr const char* kAdShownAction = "ad_shown";

  static void SetBool(const std::string& key, bool value);
  static bool GetBool(const std::string& key, bool defaultValue);
  // Stored as the shortest decimal text that reads back to the same value, whatever the locale.
  static void SetDouble(const std::string& key, double value);
  static double GetDouble(const std::string& key, double defaultValue);
  static double GetDouble(const std::string& key) { return GetDouble(key, 0.0); }
  // The text SetDouble stores for `value`.
  static std::string RoundTripText(double value);

  // Seconds since 1970-01-01 00:00 on the local clock.
  static double GetCurrentTime();
  static double GetCurrentTimeInDays();
  static double GetCurrentTimeInMills();

  static void SetActionTime(const std::string& action);
  static void SetActionTime(const std::string& action, double time);
  static double GetActionTime(const std::string& action);  // 0 when absent
  // Now minus the stamp (0 when absent). A stamp ahead of the clock (a clock set back) counts as
  // now and is rewritten, so the wait never grows beyond its period.
  static double GetActionDeltaTime(const std::string& action);
  static bool IsActionAvailable(const std::string& action, int time, bool availableFirstTime = true);

  // At most one interstitial per adPeriod seconds since the "show_ads" stamp, shown 1.5 s after
  // the play scene's notice; nothing when none is loaded. While a boss banner or boss end screen
  // is up, the notice waits until it has closed.
  static void ShowInterstitialAd();
  static constexpr float kNoticeLeadSeconds = 1.5f;

 private:
  static bool InterstitialDue();
  static void AnnounceInterstitial();

 public:
  // Opens the store's details page of this application, or of `id`.
  static void OpenStore();
  static void OpenStore(const std::string& id);
  static std::string StoreUrl(const std::string& id);
  static void SetRateGame();
  static bool IsGameRated();

  static void LoadScene(int sceneIndex, bool useScreenFader);
  static void ReloadScene(bool useScreenFader);

  // Percent-encodes everything but unreserved characters.
  static std::string UrlEncode(std::string_view text);
};

}  // namespace game
