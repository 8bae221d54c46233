/*
 * Keeps flags, doubles and time stamps as preference entries and paces ads from those stamps. Each
 * action's stamp sits under its name plus "_time", and IsActionAvailable measures the wait from
 * it. An interstitial goes from ShowInterstitialAd, through any boss screen, to
 * AnnounceInterstitial and then a held timer. Its stamps are written only once the controller
 * reports the ad shown, so a dropped attempt costs no waiting time.
 */
#include "game/ads/CUtils.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/WallClock.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Sequence.h"
#include "game/ads/AdController.h"
#include "game/core/GameSettings.h"
#include "game/run/GamePlayManager.h"
#include "game/support/HeldTimer.h"
#include "game/support/ScreenFader.h"

namespace game {

using engine::PlayerPrefs;

void CUtils::SetBool(const std::string& key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

// Only a stored 1 reads as true; any other number, such as 2, is false whatever the default.
bool CUtils::GetBool(const std::string& key, bool defaultValue) {
  return PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

std::string CUtils::RoundTripText(double value) {
  // Shortest digits that read back exactly; plain decimals for exponents -5 < e < 15 (so a
  // whole-second stamp reads "1800000000", not "1.8e+09"), "1E+15" and "1E-05" beyond.
  const double magnitude = std::fabs(value);
  // Zero is excluded because it lies below 1e-4 yet should read "0". The limits are uneven: 0.0001
  // stays in plain decimals, while 1e15 already switches to an exponent.
  const bool scientific = std::isfinite(value) && magnitude != 0 && (magnitude >= 1e15 || magnitude < 1e-4);
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value,
                                 scientific ? std::chars_format::scientific : std::chars_format::fixed);
  std::string text(buf, ec == std::errc() ? end : buf);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

void CUtils::SetDouble(const std::string& key, double value) { PlayerPrefs::SetString(key, RoundTripText(value)); }

double CUtils::GetDouble(const std::string& key, double defaultValue) {
  if (!PlayerPrefs::HasKey(key)) return defaultValue;
  const std::string text = PlayerPrefs::GetString(key, "");
  // A key that exists with empty text gives 0, not the caller's default, which is used only for a
  // missing key or unreadable text.
  if (text.empty()) return 0.0;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12abc" parses as 12 but stops at the "a", so it is logged
  // and the default is returned.
  if (ec != std::errc() || end != text.data() + text.size()) {
    spdlog::error("Stored value of \"{}\" is not a number: \"{}\"; using {}", key, text, defaultValue);
    return defaultValue;
  }
  return value;
}

double CUtils::GetCurrentTime() { return engine::WallClock::LocalSecondsSinceEpoch(engine::WallClock::Now()); }
double CUtils::GetCurrentTimeInDays() { return GetCurrentTime() / 86400.0; }
double CUtils::GetCurrentTimeInMills() { return GetCurrentTime() * 1000.0; }

void CUtils::SetActionTime(const std::string& action) { SetActionTime(action, GetCurrentTime()); }
void CUtils::SetActionTime(const std::string& action, double time) { SetDouble(action + "_time", time); }
double CUtils::GetActionTime(const std::string& action) { return GetDouble(action + "_time"); }

double CUtils::GetActionDeltaTime(const std::string& action) {
  const double stamp = GetActionTime(action);
  // 0 stands for both an absent stamp and a stored zero, so callers that must tell them apart
  // check the key first, as IsActionAvailable does.
  if (stamp == 0) return 0.0;
  const double now = GetCurrentTime();
  // With a stamp of 1000 and a clock now at 900, the stamp becomes 900, so a 60-second wait ends
  // at 960 instead of 1060.
  if (stamp > now) {
    SetActionTime(action, now);
    return 0.0;
  }
  return now - stamp;
}

// Asking can write: with no stamp and availableFirstTime false, the first call starts the wait and
// answers false. With availableFirstTime true it writes nothing, so the answer stays true until
// someone stamps the action.
bool CUtils::IsActionAvailable(const std::string& action, int time, bool availableFirstTime) {
  if (PlayerPrefs::HasKey(action + "_time")) {
    // A stored 0 (empty text) reads as the epoch: long past.
    const double elapsed = GetActionTime(action) == 0 ? GetCurrentTime() : GetActionDeltaTime(action);
    // Whole seconds are compared, so 59.9 elapsed seconds count as 59 and a period of 60 is not
    // over yet.
    return std::trunc(elapsed) >= static_cast<double>(time);
  }
  if (availableFirstTime) return true;
  SetActionTime(action);
  return false;
}

bool CUtils::InterstitialDue() {
  return IsActionAvailable("show_ads", adPeriod, true) && AdController::instance &&
         AdController::instance->IsInterstitialLoaded();
}

void CUtils::ShowInterstitialAd() {
  if (!InterstitialDue()) return;
  if (GamePlayManager::instance) {
    GamePlayManager::instance->AfterBossScreens(&AnnounceInterstitial);
  } else {
    // Without a play scene there is no boss screen to wait for, so the notice step runs at once.
    AnnounceInterstitial();
  }
}

void CUtils::AnnounceInterstitial() {
  // Asked again: a wait for a boss screen may have outlasted the loaded ad.
  if (!InterstitialDue()) return;
  spdlog::info("AD period: {}", adPeriod);
  if (GamePlayManager::instance) GamePlayManager::instance->PrepareForAd();
  // The notice holds the game, so it is timed by frames.
  HeldTimer::After(kNoticeLeadSeconds, [] {
    // A run lost during the notice has its continue offer up by now; an ad over it would eat the
    // offer's countdown, so this one is dropped (no stamp: the next chance may show one).
    const auto* gm = GamePlayManager::instance.get();
    if (gm && gm->adsShowView && gm->adsShowView->activeSelf()) return;
    if (AdController::instance && AdController::instance->ShowInterstitial()) {
      // The two stamps pace different things: "show_ads" the next interstitial, kAdShownAction the
      // rewarded-video offers. Both are needed for an interstitial to delay each of them.
      SetActionTime("show_ads");
      SetActionTime(kAdShownAction);
    }
  });
}

std::string CUtils::UrlEncode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (const char raw : text) {
    // Plain char may be signed, and a negative value would be invalid for isalnum and would index
    // kHex out of range. Bytes are encoded singly, so a two-byte C3 A9 becomes "%C3%A9".
    const auto c = static_cast<unsigned char>(raw);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string CUtils::StoreUrl(const std::string& id) {
  // Encoding keeps the id a single query value: "a&b" is sent as "a%26b" and does not start a
  // second parameter.
  return GameSettings::Current().storeHost + "/store/apps/details?id=" + UrlEncode(id);
}

void CUtils::OpenStore() { OpenStore(engine::Device::applicationIdentifier()); }
void CUtils::OpenStore(const std::string& id) { engine::Device::OpenURL(StoreUrl(id)); }

void CUtils::SetRateGame() { PlayerPrefs::SetInt("rate_game", 1); }
bool CUtils::IsGameRated() { return PlayerPrefs::GetInt("rate_game", 0) == 1; }

void CUtils::LoadScene(int sceneIndex, bool useScreenFader) {
  // Asking for the fader is only a preference; a scene without one loads directly.
  if (useScreenFader && ScreenFader::instance) {
    ScreenFader::instance->GotoScene(sceneIndex);
    return;
  }
  engine::SceneManager::LoadScene(sceneIndex);
}

void CUtils::ReloadScene(bool useScreenFader) {
  LoadScene(engine::SceneManager::GetActiveSceneBuildIndex(), useScreenFader);
}

}  // namespace game
