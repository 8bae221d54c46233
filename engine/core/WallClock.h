// The one wall clock the game reads. Tests and headless runs can pin it to a moment from which
// it advances with game time.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

namespace engine {

// A moment in 100-nanosecond ticks.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using DateTime = std::chrono::time_point<std::chrono::system_clock, Ticks>;

class WallClock {
 public:
  static DateTime Now();
  // From now on Now() starts at `start` and advances with game time.
  static void Pin(DateTime start);
  // Tests: a fixed moment that moves only through Set or Advance.
  static void Set(DateTime now);
  static void Advance(std::chrono::duration<double> by);
  static void UseSystemClock();

  // Throws std::out_of_range unless kMinUnixSeconds <= seconds <= kMaxUnixSeconds (NaN and
  // infinities included).
  static DateTime FromUnixSeconds(double seconds);
  // The moments a FILETIME can hold, less a margin of a day below (the rate prompt stores now
  // minus an hour) and a year above (the gift stores now plus its wait): 1601-01-02 and
  // 9998-12-31 UTC.
  static constexpr double kMinUnixSeconds = -11644473600.0 + 86400.0;
  static constexpr double kMaxUnixSeconds = 253402300800.0 - 366.0 * 86400.0;
  static double ToUnixSeconds(DateTime t);
  // Offset of the local time zone from UTC at that moment, in seconds.
  static int64_t UtcOffsetSeconds(DateTime t);
  // Seconds since 1970-01-01 00:00 on the local clock (UTC seconds plus the zone offset).
  static double LocalSecondsSinceEpoch(DateTime t);

  // FILETIME: 100-ns ticks since 1601-01-01 00:00 UTC.
  static int64_t ToFileTime(DateTime t);
  // Throws std::out_of_range for a count that is not a valid FILETIME (negative, or past the
  // year 9999).
  static DateTime FromFileTime(int64_t fileTime);
  static constexpr int64_t kMaxFileTime = 2650467743999999999;  // 9999-12-31 23:59:59.9999999

 private:
  enum class Mode { System, Pinned, Fixed };
  static inline Mode _mode = Mode::System;
  static inline DateTime _base{};
  static inline double _gameTimeAtPin = 0;
};

}  // namespace engine
