/*
 * Answers what time it is from one of three sources and converts moments to and from Unix seconds,
 * FILETIME and local time. The mode picks the source: the system clock, a fixed base, or a base
 * plus the game time passed since it was pinned. This state is static, so a change of mode affects
 * every reader.
 */
#include "engine/core/WallClock.h"

#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Time.h"

namespace engine {

namespace {
// Ticks between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeUnixOffset = 116444736000000000;
}  // namespace

DateTime WallClock::Now() {
  using namespace std::chrono;
  switch (_mode) {
    case Mode::System:
      return time_point_cast<Ticks>(system_clock::now());
    case Mode::Fixed:
      return _base;
    case Mode::Pinned: {
      // Pinned at game time 10 and read at 12.5, this gives the base plus 2.5 s, or 25,000,000
      // ticks.
      const auto elapsed = duration<double>(Time::timeAsDouble() - _gameTimeAtPin);
      return _base + duration_cast<Ticks>(elapsed);
    }
  }
  return _base;
}

void WallClock::Pin(DateTime start) {
  _mode = Mode::Pinned;
  _base = start;
  _gameTimeAtPin = Time::timeAsDouble();
}

void WallClock::Set(DateTime now) {
  _mode = Mode::Fixed;
  _base = now;
}

void WallClock::Advance(std::chrono::duration<double> by) {
  _base = Now() + std::chrono::duration_cast<Ticks>(by);
  // Now() has already added the elapsed game time to the base; without a new pin point it would
  // count twice.
  if (_mode == Mode::Pinned) _gameTimeAtPin = Time::timeAsDouble();
  // System mode ignores the base, so the clock stops at the advanced moment instead.
  if (_mode == Mode::System) _mode = Mode::Fixed;
}

void WallClock::UseSystemClock() { _mode = Mode::System; }

DateTime WallClock::FromUnixSeconds(double seconds) {
  // Negated because NaN fails both comparisons and must end up in the throw.
  if (!(seconds >= kMinUnixSeconds && seconds <= kMaxUnixSeconds))
    throw std::out_of_range("not a moment a FILETIME can hold: " + std::to_string(seconds) + " s since 1970");
  return DateTime(std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(seconds)));
}

double WallClock::ToUnixSeconds(DateTime t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

int64_t WallClock::UtcOffsetSeconds(DateTime t) {
  const auto count = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  // The browser's 32-bit time_t ends in 2038; later moments read as UTC rather than wrap.
  if (!std::in_range<std::time_t>(count)) return 0;
  const auto secs = static_cast<std::time_t>(count);
  std::tm local{};
  localtime_r(&secs, &local);
  return local.tm_gmtoff;
}

double WallClock::LocalSecondsSinceEpoch(DateTime t) {
  return ToUnixSeconds(t) + static_cast<double>(UtcOffsetSeconds(t));
}

int64_t WallClock::ToFileTime(DateTime t) { return t.time_since_epoch().count() + kFileTimeUnixOffset; }

DateTime WallClock::FromFileTime(int64_t fileTime) {
  // Checked before the subtraction below, which therefore cannot overflow.
  if (fileTime < 0 || fileTime > kMaxFileTime)
    throw std::out_of_range("not a valid FILETIME: " + std::to_string(fileTime));
  return DateTime(Ticks(fileTime - kFileTimeUnixOffset));
}

}  // namespace engine
