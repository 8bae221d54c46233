// Stands in for spdlog in the browser build: the calls the game makes, writing the lines spdlog's
// default logger writes ("[2027-01-02 23:52:08.596] [info] text" on standard output, the page's
// console), without spdlog's pattern formatter, registry and sinks, which were a large part of
// the page's code. The messages are formatted by fmt, as spdlog formats them.
#pragma once
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

// spdlog's own names, so the game's calls read the same on both builds.
// NOLINTBEGIN(readability-identifier-naming)
namespace spdlog {

namespace level {
enum level_enum : int { trace, debug, info, warn, err, critical, off };

inline constexpr std::string_view kNames[] = {"trace", "debug", "info", "warning", "error", "critical", "off"};

// As spdlog reads a level's name: its own names, "warn" and "err"; anything else turns logging off.
inline level_enum from_str(const std::string& name) noexcept {
  for (int i = 0; i <= off; ++i)
    if (kNames[i] == name) return static_cast<level_enum>(i);
  if (name == "warn") return warn;
  if (name == "err") return err;
  return off;
}
}  // namespace level

namespace web {
inline level::level_enum& Least() {
  static level::level_enum least = level::info;
  return least;
}

// The line spdlog's default pattern makes of a message logged at `now`, in local time.
inline std::string Line(level::level_enum at, fmt::string_view text, std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return fmt::format("[{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}] [{}] {}\n", local.tm_year + 1900, local.tm_mon + 1,
                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis, level::kNames[at], text);
}

inline bool Logged(level::level_enum at) { return at >= Least() && at != level::off; }

template <class... Args>
void Log(level::level_enum at, fmt::format_string<Args...> format, Args&&... args) {
  if (!Logged(at)) return;
  const std::string line =
      Line(at, fmt::vformat(format, fmt::make_format_args(args...)), std::chrono::system_clock::now());
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}
}  // namespace web

inline void set_level(level::level_enum least) { web::Least() = least; }

template <class... Args>
void trace(fmt::format_string<Args...> format, Args&&... args) {
  web::Log(level::trace, format, std::forward<Args>(args)...);
}
template <class... Args>
void debug(fmt::format_string<Args...> format, Args&&... args) {
  web::Log(level::debug, format, std::forward<Args>(args)...);
}
template <class... Args>
void info(fmt::format_string<Args...> format, Args&&... args) {
  web::Log(level::info, format, std::forward<Args>(args)...);
}
template <class... Args>
void warn(fmt::format_string<Args...> format, Args&&... args) {
  web::Log(level::warn, format, std::forward<Args>(args)...);
}
template <class... Args>
void error(fmt::format_string<Args...> format, Args&&... args) {
  web::Log(level::err, format, std::forward<Args>(args)...);
}
template <class... Args>
void critical(fmt::format_string<Args...> format, Args&&... args) {
  web::Log(level::critical, format, std::forward<Args>(args)...);
}

}  // namespace spdlog
// NOLINTEND(readability-identifier-naming)
