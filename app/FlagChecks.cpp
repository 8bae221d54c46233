/*
 * Checks the text of command-line flags and turns the raw strings into AppOptions. MomentProblem
 * and WindowSizeProblem judge one value each and return a message, or an empty string when it is
 * good. FinishOptions takes the flags as a whole, converts the ones still held as text and stops
 * at the first problem. It fills the options as it goes, so after a failure they are only partly
 * filled.
 */
#include "app/FlagChecks.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "app/UserFiles.h"
#include "app/WindowRecord.h"
#include "engine/core/WallClock.h"

namespace app {

namespace {

// Splits KEY=VALUE; nullopt when there is no '=' or no key.
std::optional<std::pair<std::string, std::string>> KeyValue(const std::string& arg) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) return std::nullopt;
  // The first '=' splits, so "a=b=c" is key "a" with value "b=c", and "a=" is a key with an empty
  // value.
  return std::pair{arg.substr(0, eq), arg.substr(eq + 1)};
}

std::optional<int> Int32(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "12x" stops early and is refused, and 2147483648 is out
  // of range for a 32-bit int.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Fills the preset lists; returns the offending argument's message, or empty when all are good.
std::string ReadPrefs(const std::vector<std::string>& ints, const std::vector<std::string>& texts, AppOptions& o) {
  for (const std::string& arg : ints) {
    const auto kv = KeyValue(arg);
    const auto value = kv ? Int32(kv->second) : std::nullopt;
    if (!value) return "--pref expects KEY=INT (a 32-bit integer), got \"" + arg + "\"";
    o.prefs.emplace_back(kv->first, *value);
  }
  for (const std::string& arg : texts) {
    const auto kv = KeyValue(arg);
    if (!kv) return "--pref-text expects KEY=TEXT, got \"" + arg + "\"";
    o.prefTexts.push_back(*kv);
  }
  return "";
}

// The files written at exit, checked now so a pipe no one reads cannot hang the game at the end.
std::string RefuseBlockingOutputs(const AppOptions& o) {
  if (!o.dumpState.empty())
    if (const std::string why = RefuseBlockingOutput(o.dumpState); !why.empty())
      return "--dump-state " + o.dumpState.string() + " " + why;
  for (const auto& [frame, file] : o.screenshots)
    if (const std::string why = RefuseBlockingOutput(file); !why.empty())
      return "--screenshot " + file.string() + " " + why;
  if (!o.recordFile.empty())
    if (const std::string why = RefuseBlockingOutput(o.recordFile); !why.empty())
      return "--record " + o.recordFile.string() + " " + why;
  return "";
}

}  // namespace

std::string MomentProblem(const std::string& text) {
  double value = 0;
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  // from_chars also reads "inf" and "nan"; NaN compares false with both limits, so it takes
  // isfinite to turn it away.
  if (text.empty() || ec != std::errc() || end != last || !std::isfinite(value) ||
      value < engine::WallClock::kMinUnixSeconds || value > engine::WallClock::kMaxUnixSeconds)
    return "expected epoch seconds from " + std::to_string(static_cast<int64_t>(engine::WallClock::kMinUnixSeconds)) +
           " (1601) to " + std::to_string(static_cast<int64_t>(engine::WallClock::kMaxUnixSeconds)) +
           " (9998), got \"" + text + "\"";
  return "";
}

std::string WindowSizeProblem(const std::string& text) {
  const size_t x = text.find('x');
  int w = 0, h = 0;
  const char* last = text.data() + text.size();
  // With no 'x', find returns npos, the largest size_t; min keeps the end pointer inside the text.
  const auto [wEnd, wEc] = std::from_chars(text.data(), text.data() + std::min(x, text.size()), w);
  const auto [hEnd, hEc] =
      x == std::string::npos ? std::from_chars(last, last, h) : std::from_chars(text.data() + x + 1, last, h);
  // Both numbers must fill their side of the 'x'. "800x600x2" is refused because the height stops
  // at the second 'x', short of the end.
  const bool read =
      x != std::string::npos && wEc == std::errc() && hEc == std::errc() && wEnd == text.data() + x && hEnd == last;
  if (!read || w < WindowRecord::kMinWidth || h < WindowRecord::kMinHeight || w > WindowRecord::kMaxSide ||
      h > WindowRecord::kMaxSide)
    return std::string("expected WIDTHxHEIGHT from ")
        .append(std::to_string(WindowRecord::kMinWidth))
        .append("x")
        .append(std::to_string(WindowRecord::kMinHeight))
        .append(" to ")
        .append(std::to_string(WindowRecord::kMaxSide))
        .append("x")
        .append(std::to_string(WindowRecord::kMaxSide))
        .append(", got \"")
        .append(text)
        .append("\"");
  return "";
}

std::optional<FlagProblem> FinishOptions(const RawFlags& raw, AppOptions& o) {
  // An empty --cache still sets the optional, which means no cache; without the flag it stays
  // nullopt, the per-user folder.
  if (raw.cacheGiven) o.cache = raw.cache;
  // An empty folder name would otherwise fall back to the player's real profile.
  if (raw.profileGiven && o.profile.empty()) return FlagProblem{"--profile expects a folder, got \"\""};
  o.record = raw.recordGiven;
  if (raw.windowGiven) {
    const size_t x = raw.window.find('x');
    // std::stoi throws on text that starts with no number, so raw.window must have passed
    // WindowSizeProblem before it gets here.
    o.windowSize = std::pair{std::stoi(raw.window.substr(0, x)), std::stoi(raw.window.substr(x + 1))};
  }
  for (const std::string& shot : raw.shots) {
    const size_t colon = shot.find(':');
    long frame = -1;
    try {
      if (colon != std::string::npos) frame = std::stol(shot.substr(0, colon));
    } catch (...) {
    }
    // `frame` is still -1 when there is no colon or stol threw, and that test comes first, so
    // colon + 1 is not reached with npos. "120:a.png" gives frame 120 and "a.png"; "120:" is
    // refused because colon + 1 is 4, the length of the text.
    if (frame < 1 || colon + 1 >= shot.size())
      return FlagProblem{"--screenshot expects FRAME:FILE.png with FRAME 1 or more, got \"" + shot + "\""};
    o.screenshots.emplace_back(frame, shot.substr(colon + 1));
  }
  // Has to follow the loop above, since it goes through o.screenshots.
  if (const std::string bad = RefuseBlockingOutputs(o); !bad.empty()) return FlagProblem{bad};
  std::string adsError;
  if (auto spec = sdk::HouseAdsSpec::Parse(raw.ads, adsError)) {
    o.services.ads = *spec;
  } else {
    return FlagProblem{adsError};
  }
  o.services.analyticsReady = raw.analytics == "ready";
  // Among the problems returned here, a bad preset is the one that also asks for the help text.
  if (const std::string bad = ReadPrefs(raw.prefInts, raw.prefTexts, o); !bad.empty()) return FlagProblem{bad, true};
  return std::nullopt;
}

}  // namespace app
