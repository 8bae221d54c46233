#include "app/App.h"

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include "app/PlaceholderScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/WallClock.h"

namespace app {

ParseResult ParseArgs(int argc, const char* const* argv) {
  AppOptions o;
  CLI::App cli{"Splinter: throw knives into a turning log."};
  cli.add_flag("--headless", o.headless, "No window, silent audio, fixed 1/60 s frames as fast as possible");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", o.seed, "Seed every random generator");
  cli.add_option("--profile", o.profile, "Profile folder (preference database)");
  cli.add_option("--now", o.now, "Start the wall clock at EPOCH_SECONDS; it advances with game time");
  cli.add_option("--scene", o.scene, "Scene to start in");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << cli.help();
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& e) {
    std::cerr << "splinter: " << e.what() << "\n\n" << cli.help();
    return {std::nullopt, 2};
  }
  return {o, 0};
}

int Run(const AppOptions& options) {
  engine::Rng::SetProcessSeed(options.seed);
  engine::Random::Reset();
  engine::EngineConfig config;
  config.headless = options.headless;
  engine::Engine eng(config);
  if (options.now) engine::WallClock::Pin(engine::WallClock::FromUnixSeconds(*options.now));

  RegisterPlaceholderScene();
  const std::string first = options.scene.empty() ? "Placeholder" : options.scene;
  if (!engine::SceneManager::HasScene(first)) {
    std::cerr << "splinter: no scene named \"" << first << "\"\n";
    return 2;
  }
  engine::SceneManager::LoadScene(first);
  eng.Run(options.frames);
  spdlog::info("Stopped after {} frames", options.frames);
  return 0;
}

int Main(int argc, const char* const* argv) {
  auto parsed = ParseArgs(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  return Run(*parsed.options);
}

}  // namespace app
