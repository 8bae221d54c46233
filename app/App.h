// The command line and the run of the game: parses flags, prepares the engine and the profile,
// registers the scenes and runs the loop.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Services.h"

namespace app {

// The name the game's per-user folders go by (profile and cache), and the window's title.
inline constexpr const char* kAppName = "splinter";
inline constexpr const char* kWindowTitle = "Splinter";

struct AppOptions {
  bool headless = false;
  long frames = -1;  // -1: until quit
  std::optional<uint64_t> seed;
  std::filesystem::path profile;  // empty: the per-user data folder
  // Rasterised pictures; nullopt: the per-user cache folder; empty: no cache.
  std::optional<std::filesystem::path> cache;
  std::optional<double> now;  // epoch seconds
  std::string scene;          // empty: the home scene
  bool autoplay = false;
  double autoplayMiss = 0;  // share of the bot's throws made without looking
  int startStage = 0;
  bool checkData = false;
  std::vector<std::pair<long, std::filesystem::path>> screenshots;  // frame, PNG file
  std::filesystem::path script;                                     // timed taps, keys and clicks
  std::filesystem::path dumpState;                                  // JSON state written at exit
  bool record = false;                                              // --record given
  std::filesystem::path recordFile;  // the recording; empty with --record: kept in memory (browser)
  // Profile values set before the first scene, in command-line order.
  std::vector<std::pair<std::string, int>> prefs;              // --pref KEY=INT
  std::vector<std::pair<std::string, std::string>> prefTexts;  // --pref-text KEY=TEXT
  ServiceOptions services;                                     // --ads SPEC, --analytics ready|fail
  std::string logLevel;        // trace, debug, info, warn or error; empty: SPDLOG_LEVEL, else info
  std::filesystem::path data;  // holds data/ and assets/; empty: found from the binary (DataFolder.h)
  bool fullscreen = false;
  std::optional<std::pair<int, int>> windowSize;  // --window WxH
};

// Returns the options, or the exit code to stop with (0 for --help, 2 for bad flags).
struct ParseResult {
  std::optional<AppOptions> options;
  int exitCode = 0;
};
ParseResult ParseArgs(int argc, const char* const* argv);

// Runs the game; returns the process exit code.
int Run(const AppOptions& options);
int Main(int argc, const char* const* argv);

}  // namespace app
