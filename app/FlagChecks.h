// The checks of the command line's values and the steps after them, shared by both readers of it
// (CLI11 on the desktop, ReadFlags in the browser), so both refuse the same values in the same words.
#pragma once
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/App.h"

namespace app {

// What a whole number within [lo, hi] is called in the help ("INT 1 or more").
template <class T>
std::string WholeRange(T lo, T hi) {
  return hi == std::numeric_limits<T>::max() ? std::to_string(lo) + " or more"
                                             : "from " + std::to_string(lo) + " to " + std::to_string(hi);
}

// A whole number within [lo, hi], read exactly: CLI11 itself would clamp or wrap
// "99999999999999999999" or "-1" silently. Returns the problem, or "" when `text` is good.
template <class T>
std::string WholeProblem(const std::string& text, T lo, T hi) {
  T value{};
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  const bool negative = !text.empty() && text[0] == '-' && lo == 0;
  if (!negative && (text.empty() || ec == std::errc::invalid_argument || end != last))
    return "expected a whole number, got \"" + text + "\"";
  if (negative || ec == std::errc::result_out_of_range || value < lo || value > hi)
    return "expected " + WholeRange(lo, hi) + ", got " + text;
  return "";
}

// Epoch seconds the clock and the stored date-times can hold.
std::string MomentProblem(const std::string& text);
// WxH, each side within the sizes a window record may hold.
std::string WindowSizeProblem(const std::string& text);

// What the readers collect beside the options they fill directly.
struct RawFlags {
  bool cacheGiven = false;
  std::string cache;
  bool profileGiven = false;
  bool recordGiven = false;
  bool windowGiven = false;
  std::string window;
  std::vector<std::string> shots;
  std::vector<std::string> prefInts;
  std::vector<std::string> prefTexts;
  std::string ads;
  std::string analytics = "ready";
};

struct FlagProblem {
  std::string message;    // printed after "splinter: "
  bool withHelp = false;  // the help follows it
};
// Fills the rest of `o` from `raw`, in the order the checks are reported.
std::optional<FlagProblem> FinishOptions(const RawFlags& raw, AppOptions& o);

}  // namespace app
