// A player's journey through the real splinter binary: a timed script that acts like a finger,
// started from the home screen with a fixed seed and clock, then what an outside tool would look
// at afterwards: the dumped state, the preference database read with SQL, and the screenshots
// compared with small references under a tolerance.
//
// SPLINTER_JOURNEY_REFERENCES=1 writes the references (tests/app/journeys/NAME.png, 45x80) from
// the run instead of comparing; look at each one before committing it.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SourceDir.h"
#include "tests/app/SplinterRun.h"

namespace app_test {

// A picture shrunk to kWidth x kHeight by averaging, RGB.
struct Thumbnail {
  static constexpr int kWidth = 45;
  static constexpr int kHeight = 80;
  std::vector<double> rgb;  // kWidth * kHeight * 3, row by row; empty: the file did not load

  static Thumbnail Of(const fs::path& file) {
    Thumbnail t;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return t;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return t;
    t.rgb.assign(kWidth * kHeight * 3, 0.0);
    std::vector<int> count(kWidth * kHeight, 0);
    SDL_LockSurface(s);
    const auto* pixels = static_cast<const std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
      const int ty = y * kHeight / s->h;
      for (int x = 0; x < s->w; ++x) {
        const int cell = ty * kWidth + x * kWidth / s->w;
        const std::uint8_t* p = pixels + y * s->pitch + x * 4;
        for (int c = 0; c < 3; ++c) t.rgb[static_cast<size_t>(cell) * 3 + static_cast<size_t>(c)] += p[c];
        ++count[static_cast<size_t>(cell)];
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    for (size_t i = 0; i < t.rgb.size(); ++i) t.rgb[i] /= std::max(1, count[i / 3]);
    return t;
  }

  bool Save(const fs::path& file) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    auto* pixels = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        std::uint8_t* p = pixels + y * s->pitch + x * 4;
        for (int c = 0; c < 3; ++c)
          p[c] = static_cast<std::uint8_t>(
              std::lround(rgb[static_cast<size_t>(y * kWidth + x) * 3 + static_cast<size_t>(c)]));
        p[3] = 255;
      }
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
  }

  // The spread of brightness: a blank or single-colour frame has next to none.
  double Spread() const {
    double lo = 255, hi = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
      const double v = (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return hi - lo;
  }

  // Mean absolute difference per channel over the cells x0..x1, y0..y1 (exclusive ends).
  double Difference(const Thumbnail& o, int x0, int y0, int x1, int y1) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        for (int c = 0; c < 3; ++c) {
          const size_t i = static_cast<size_t>(y * kWidth + x) * 3 + static_cast<size_t>(c);
          sum += rgb[i] > o.rgb[i] ? rgb[i] - o.rgb[i] : o.rgb[i] - rgb[i];
        }
    return sum / ((x1 - x0) * (y1 - y0) * 3);
  }
};

class Journey : public SplinterRun {
 public:
  // The clock every journey starts at (a weekday in 2027, midday UTC) and the seed.
  static constexpr const char* kNow = "1800000000";
  static constexpr const char* kSeed = "7";
  // Tolerances of a screenshot against its reference, per channel out of 255: the whole screen,
  // and each of its twelve regions (3 across, 4 down: the top bar, the middle, the buttons, the
  // bottom), so a missing button or label fails even when the rest matches.
  static constexpr double kWholeTolerance = 6;
  static constexpr double kRegionTolerance = 16;
  static constexpr double kLeastSpread = 60;

  // One script line at game time `at` seconds.
  Journey& At(double at, const std::string& action) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", at);
    script += std::string("at ") + time + " " + action + "\n";
    return *this;
  }
  // `count` taps on the throwing area, `every` seconds apart.
  Journey& Taps(double from, int count, double every) {
    for (int i = 0; i < count; ++i) At(from + i * every, "tap 0.5 0.8");
    return *this;
  }
  Journey& Setting(const std::string& line) {
    script += line + "\n";
    return *this;
  }

  // Plays the script for `frames` frames on `profile`, saving each (frame, name) screenshot as
  // NAME.png, and reads the dump. Returns the exit code.
  int Play(int frames, const std::vector<std::pair<int, std::string>>& shots, const std::string& profile = "profile") {
    const fs::path file = Write("script-" + std::to_string(++_plays) + ".txt", script);
    std::string args = std::string("--seed ") + kSeed + " --now " + kNow + " --frames " + std::to_string(frames) +
                       " --script " + file.string() + " --dump-state " + (dir / "dump.json").string();
    for (const auto& [frame, name] : shots)
      args += " --screenshot " + std::to_string(frame) + ":" + (dir / (name + ".png")).string();
    const int code = Run(args, profile);
    dump = ReadJson(dir / "dump.json");
    return code;
  }

  // Every stored value of `profile`'s preference database as text, read with SQL from the file
  // the game left behind.
  std::map<std::string, std::string> Prefs(const std::string& profile = "profile") const {
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    const std::string file = (dir / profile / "prefs.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
      sqlite3_close(db);
      return values;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot read " << file << ": " << sqlite3_errmsg(db);
    } else {
      while (sqlite3_step(st) == SQLITE_ROW)
        values[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return values;
  }
  std::string Pref(const std::string& key, const std::string& profile = "profile") const {
    const auto values = Prefs(profile);
    const auto it = values.find(key);
    return it == values.end() ? "(none)" : it->second;
  }

  // The screenshot NAME.png shows its screen: not blank, and close to its reference everywhere.
  void ExpectScreen(const std::string& name) const {
    SCOPED_TRACE("screen " + name);
    const Thumbnail got = Thumbnail::Of(dir / (name + ".png"));
    ASSERT_FALSE(got.rgb.empty()) << "no screenshot " << name << ".png";
    EXPECT_GE(got.Spread(), kLeastSpread) << "the screen is blank";
    const fs::path reference = fs::path(engine::SourceDir()) / "tests/app/journeys" / (name + ".png");
    const char* regenerate = std::getenv("SPLINTER_JOURNEY_REFERENCES");
    if (regenerate && std::string(regenerate) == "1") {
      EXPECT_TRUE(got.Save(reference)) << "cannot write " << reference;
      return;
    }
    const Thumbnail want = Thumbnail::Of(reference);
    ASSERT_FALSE(want.rgb.empty()) << "no reference " << reference
                                   << " (SPLINTER_JOURNEY_REFERENCES=1 writes the references)";
    const double whole = got.Difference(want, 0, 0, Thumbnail::kWidth, Thumbnail::kHeight);
    EXPECT_LE(whole, kWholeTolerance) << "the whole screen differs from " << reference;
    for (int ry = 0; ry < 4; ++ry)
      for (int rx = 0; rx < 3; ++rx) {
        const int x0 = rx * Thumbnail::kWidth / 3, x1 = (rx + 1) * Thumbnail::kWidth / 3;
        const int y0 = ry * Thumbnail::kHeight / 4, y1 = (ry + 1) * Thumbnail::kHeight / 4;
        EXPECT_LE(got.Difference(want, x0, y0, x1, y1), kRegionTolerance)
            << "region " << rx << "," << ry << " (of 3x4) differs from " << reference;
      }
  }

  std::string script;
  nlohmann::json dump;

 private:
  int _plays = 0;
};

}  // namespace app_test
