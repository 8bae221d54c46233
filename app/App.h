// The command line and the run of the game: parses flags, prepares the engine and the profile,
// registers the scenes and runs the loop.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
  bool headless = false;
  long frames = -1;  // -1: until quit
  std::optional<uint64_t> seed;
  std::filesystem::path profile;  // empty: the per-user data folder
  std::optional<double> now;      // epoch seconds
  std::string scene;              // empty: the home scene
  bool autoplay = false;
  int startStage = 0;
  bool checkData = false;
  std::vector<std::pair<long, std::filesystem::path>> screenshots;  // frame, PNG file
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
