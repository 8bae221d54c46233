#include "app/App.h"

#ifndef __EMSCRIPTEN__
#include <spdlog/cfg/env.h>
#endif
#include <spdlog/spdlog.h>

#ifndef __EMSCRIPTEN__
#include <CLI/CLI.hpp>
#endif
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "app/DataCheck.h"
#include "app/DataFolder.h"
#include "app/FlagChecks.h"
#include "app/FlagReader.h"
#include "app/GameStateDump.h"
#include "app/InputRecorder.h"
#include "app/PlaceholderScene.h"
#include "app/QuitSignals.h"
#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "app/UserFiles.h"
#include "app/WindowRecord.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/platform/Page.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/RasterCache.h"
#include "game/core/DataError.h"
#include "game/core/GameSettings.h"
#include "game/core/GameStringConstants.h"
#include "game/level/LevelData.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/GameTemplates.h"
#include "game/scenes/HomeScene.h"
#include "game/support/SoundBank.h"

namespace app {

namespace {

#ifndef __EMSCRIPTEN__
template <class T>
CLI::Validator Whole(T lo, T hi) {
  return CLI::Validator([lo, hi](std::string& text) { return WholeProblem(text, lo, hi); },
                        "INT " + WholeRange(lo, hi));
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's URL parameters: read without CLI11, whose code the page would otherwise download.
ParseResult ParseArgs(int argc, const char* const* argv) { return ReadFlags(argc, argv); }
#else
ParseResult ParseArgs(int argc, const char* const* argv) {
  AppOptions o;
  RawFlags raw;
  CLI::App cli{"Splinter: throw knives into a turning log."};
  cli.add_flag("--headless", o.headless, "No window, silent audio, fixed 1/60 s frames as fast as possible");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(Whole<long>(0, std::numeric_limits<long>::max()));
  cli.add_option("--seed", o.seed, "Seed every random generator")
      ->check(Whole<uint64_t>(0, std::numeric_limits<uint64_t>::max()));
  CLI::Option* profileOption = cli.add_option("--profile", o.profile, "Profile folder (preference database)");
  CLI::Option* cacheOption =
      cli.add_option("--cache", raw.cache,
                     "Folder for rasterised pictures and synthesised sounds kept across launches; \"\" keeps none");
  cli.add_option("--now", o.now, "Start the wall clock at EPOCH_SECONDS; it advances with game time")
      ->check(CLI::Validator([](std::string& text) { return MomentProblem(text); }, "EPOCH_SECONDS"));
  cli.add_option("--scene", o.scene, "Scene to start in (HomeScene, GameScene)");
  cli.add_flag("--autoplay", o.autoplay, "A bot throws only when the knife will land on free wood");
  cli.add_option("--autoplay-miss", o.autoplayMiss,
                 "Share (0 to 1) of the bot's throws made without looking, so runs end and continue")
      ->check(CLI::Range(0.0, 1.0));
  cli.add_option("--start-stage", o.startStage, "Start a run on stage N (debug)")
      ->check(Whole<int>(1, std::numeric_limits<int>::max()));
  cli.add_flag("--check-data", o.checkData, "Validate data/ and assets/ and exit");
  cli.add_option("--screenshot", raw.shots, "Save frame FRAME as a PNG: FRAME:FILE.png (repeatable)");
  cli.add_option("--script", o.script, "Timed taps, key presses and button clicks, one a line");
  cli.add_option("--dump-state", o.dumpState, "Write the state as JSON to FILE at exit");
  CLI::Option* recordOption =
      cli.add_option("--record", o.recordFile, "Write the game's input as a --script FILE that replays it")
          ->expected(0, 1);
  cli.add_option("--pref", raw.prefInts, "Preset the profile integer KEY=INT (repeatable)");
  cli.add_option("--pref-text", raw.prefTexts, "Preset the profile text KEY=TEXT (repeatable)");
  cli.add_option("--ads", raw.ads, "Stand-in ads network: fill=0.5,latency=1.0,reward=before|after,fail-first=3");
  cli.add_option("--analytics", raw.analytics, "The analytics readiness check's answer")
      ->check(CLI::IsMember({"ready", "fail"}));
  cli.add_option("--log-level", o.logLevel, "Least level logged; wins over SPDLOG_LEVEL (default info)")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error"}));
  cli.add_option("--data", o.data, "Folder holding data/ and assets/ (default: beside the install)");
  cli.add_flag("--fullscreen", o.fullscreen, "Start in borderless fullscreen (F11 or Alt+Enter toggles)");
  CLI::Option* windowOption =
      cli.add_option("--window", raw.window, "Start with the window WxH")
          ->check(CLI::Validator([](std::string& text) { return WindowSizeProblem(text); }, "WxH"));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << cli.help();
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& e) {
    std::cerr << "splinter: " << e.what() << "\n\n" << cli.help();
    return {std::nullopt, 2};
  }
  raw.cacheGiven = cacheOption->count() > 0;
  raw.profileGiven = profileOption->count() > 0;
  raw.recordGiven = recordOption->count() > 0;
  raw.windowGiven = windowOption->count() > 0;
  if (const auto problem = FinishOptions(raw, o)) {
    std::cerr << "splinter: " << problem->message << "\n";
    if (problem->withHelp) std::cerr << "\n" << cli.help();
    return {std::nullopt, 2};
  }
  return {o, 0};
}
#endif

namespace {

// A message about the command line, the data or the art; the page shows these to the player too.
void Complain(const std::string& text) { std::fprintf(stderr, "splinter: %s\n", text.c_str()); }

// Loads and checks the design data under `root`; prints what is wrong and returns false on a fault.
// Both files are read even when the first is refused, so one run names the faults of each.
bool LoadDesignData(const std::filesystem::path& root) {
  bool ok = true;
  const auto load = [&ok](auto&& read) {
    try {
      read();
    } catch (const std::exception& e) {  // a DataError, or a fault no loader expected
      Complain(std::string("bad design data: ") + e.what());
      ok = false;
    }
  };
  load([&root] { game::GameSettings::Current() = game::GameSettings::Load(root / "data" / "config.json"); });
  load([&root] { game::LevelData::Current() = game::LevelData::Load(root / "data" / "levels.json", root / "assets"); });
  if (!ok) return false;
  game::GameStringConstants::livesCount = game::GameSettings::Current().livesCount;
  return true;
}

void ConfigureLogging(const AppOptions& options) {
#ifndef __EMSCRIPTEN__
  // SPDLOG_LEVEL, read as spdlog reads it. A page has no environment to set it in (and the reader
  // would bring the whole of iostreams into the page's code).
  spdlog::cfg::load_env_levels();
#endif
  if (!options.logLevel.empty()) spdlog::set_level(spdlog::level::from_str(options.logLevel));
}

// --check-data: the pictures the data names and every picture file, drawn as the game does.
int CheckData(const std::filesystem::path& root) {
  const std::vector<std::string> bad = CheckPictures(root / "assets", game::LevelData::Current());
  for (const std::string& problem : bad) Complain("bad art: " + problem);
  if (!bad.empty()) return 2;
  std::fputs("data/ and assets/ are valid\n", stdout);
  return 0;
}

// Reads --script and its settings; false (with the messages printed) when it cannot be played.
bool LoadScript(const AppOptions& options, std::unique_ptr<ScriptRunner>& script, ScriptSettings& settings) {
  if (options.script.empty()) return true;
  Script parsed = ScriptRunner::Load(options.script);
  for (const std::string& error : parsed.errors) Complain(error);
  if (!parsed.ok()) return false;
  script = std::make_unique<ScriptRunner>(std::move(parsed.actions));
  settings = parsed.settings;
  return true;
}

// A script's settings (a recording's) fill in what the command line left out.
AppOptions WithScriptSettings(AppOptions o, const ScriptSettings& s) {
  if (!o.seed) o.seed = s.seed;
  if (!o.now) o.now = s.now;
  if (o.scene.empty()) o.scene = s.scene;
  if (o.startStage == 0) o.startStage = s.startStage;
  o.autoplay = o.autoplay || s.autoplay;
  o.prefs.insert(o.prefs.begin(), s.prefs.begin(), s.prefs.end());  // the command line's go last
  o.prefTexts.insert(o.prefTexts.begin(), s.prefTexts.begin(), s.prefTexts.end());
  return o;
}

// A recorded run is replayable: it gets a seed and a clock pinned at its start when it has none.
void MakeReplayable(AppOptions& o) {
  if (!o.seed) o.seed = (static_cast<uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
  if (!o.now)
    o.now = std::floor(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// --record: opens the recording (and makes the run replayable); false (with a message) when it
// cannot be written.
bool OpenRecorder(AppOptions& options, std::unique_ptr<InputRecorder>& recorder) {
#ifndef __EMSCRIPTEN__
  if (options.record && options.recordFile.empty()) {
    Complain("--record needs a FILE to write the recording to");
    return false;
  }
#endif
  if (!options.record) return true;
  MakeReplayable(options);
  recorder = std::make_unique<InputRecorder>(options.recordFile);
  if (!recorder->ok()) {
    Complain(options.recordFile.string() + ": cannot be written");
    return false;
  }
  return true;
}

std::filesystem::path CacheFolder(const AppOptions& options) {
  return options.cache ? *options.cache : engine::RasterCache::DefaultFolder(kAppName);
}

// What lives for the whole process and must be in place before an engine starts: the sound
// bank (static; its clips outlive every engine) and the process seed (each generator the
// engine makes reads it when it is made).
void PrepareProcessState(const AppOptions& options, const std::filesystem::path& cacheDir) {
  // Only the clips' lengths: their samples are made when a sound device first plays them.
  game::SoundBank::KeepIn(cacheDir);
  game::SoundBank::Load();
  engine::Rng::SetProcessSeed(options.seed);
  engine::Random::Reset();
}

engine::EngineConfig EngineConfigFor(const AppOptions& options, const std::filesystem::path& cacheDir,
                                     const std::filesystem::path& root) {
  engine::EngineConfig config;
  config.headless = options.headless;
  config.appIdentifier = game::GameSettings::Current().applicationId;
  config.appName = kAppName;
  config.windowTitle = kWindowTitle;
  config.rasterCacheDir = cacheDir;
  config.assetsDir = root / "assets";
  return config;
}

// After the engine starts: a pinned clock advances with the running engine's game time.
void PinClock(const AppOptions& options) {
  if (options.now) engine::WallClock::Pin(engine::WallClock::FromUnixSeconds(*options.now));
}

// Opens the preference store (process-wide: one profile per process); nullopt when another
// running game holds it.
std::optional<std::filesystem::path> OpenProfile(const AppOptions& options) {
  const std::filesystem::path profile =
      options.profile.empty() ? engine::PlayerPrefs::DefaultProfileFolder(kAppName) : options.profile;
  if (!engine::PlayerPrefs::Open(profile) && engine::PlayerPrefs::InUse()) {
    Complain("profile " + profile.string() + " in use by another running game");
    return std::nullopt;
  }
  return profile;
}

void PresetProfile(const AppOptions& options) {
  for (const auto& [key, value] : options.prefs) engine::PlayerPrefs::SetInt(key, value);
  for (const auto& [key, text] : options.prefTexts) engine::PlayerPrefs::SetString(key, text);
}

// The window opens where the profile says, or as --window and --fullscreen say.
void PlaceWindow(const AppOptions& options, engine::Engine& eng) {
  std::optional<engine::ScreenRect> size;
  if (options.windowSize) size = engine::ScreenRect{0, 0, options.windowSize->first, options.windowSize->second};
  WindowRecord::Restore(eng.graphics(), size, options.fullscreen);
}

std::string FirstScene(const AppOptions& options) {
  return options.scene.empty() ? (options.startStage > 0 ? "GameScene" : "HomeScene") : options.scene;
}

// Registers the scenes and loads the first; false (with a message) for an unknown name.
bool StartFirstScene(const AppOptions& options) {
  RegisterGameStateDump();
  engine::Page::OnDumpState([] { return StateDump::Collect().dump(2); });
  const std::string first = FirstScene(options);
  game::RegisterHomeScene({options.autoplay});
  game::GameSceneOptions play{options.autoplay, options.startStage};
  play.autoplayGoesHome = first == "HomeScene";
  play.autoplayMiss = static_cast<float>(options.autoplayMiss);
  game::RegisterGameScene(play);
  RegisterPlaceholderScene();
  if (!engine::SceneManager::HasScene(first)) {
    Complain("no scene named \"" + first + "\"");
    return false;
  }
  engine::SceneManager::LoadScene(first);
  return true;
}

// Starts the recording with what a replay needs (the run's settings and the profile as it is
// now) and hooks it to the frames after the script, so the script's input is recorded on its
// frame.
void StartRecording(InputRecorder& recorder, ScriptRunner* script, engine::Engine& eng, const AppOptions& options,
                    const engine::EngineConfig& config) {
  ScriptSettings start;
  start.seed = options.seed;
  start.now = options.now;
  start.scene = FirstScene(options);
  start.startStage = options.startStage;
  start.autoplay = options.autoplay;
  engine::PlayerPrefs::Entries profileNow = engine::PlayerPrefs::All();
  start.prefs = std::move(profileNow.ints);
  start.prefTexts = std::move(profileNow.strings);
  recorder.Start(start, config.width, config.height);
  recorder.Attach(eng);
  if (script) script->onClick = [r = &recorder](const ScriptAction& click) { r->Clicked(click); };
  engine::Page::OnRecording([r = &recorder] { return r->text(); });
}

// At the start of each frame: ends the run after a quit signal, makes sounds ahead once they are
// heard and asks for the screenshots due (saved when the frame is drawn).
engine::Event<>::Connection WatchFrames(engine::Engine& eng, const AppOptions& options) {
  return eng.onFrameStart.Connect([shots = options.screenshots, e = &eng] {
    if (QuitSignalled()) e->Quit();
    if (!e->audio().IsSilent()) game::SoundBank::MakeAllAhead();
    for (const auto& [frame, file] : shots)
      if (static_cast<long>(engine::Time::frameCount()) == frame) e->graphics().RequestScreenshot(file);
  });
}

// After the last frame: writes what was asked for, then takes the scene down while the profile
// is still open (components save as they go), and closes the profile. Returns the exit code.
int Finish(engine::Engine& eng, const AppOptions& options, const ScriptRunner* script) {
  WindowRecord::Keep(eng.graphics());
  const bool dumped = options.dumpState.empty() || StateDump::Write(options.dumpState);
  const bool shot = eng.graphics().screenshotFailures() == 0;
  eng.world().DestroyAll();
  game::GameTemplates::Reset();
  engine::PlayerPrefs::Close();
  return dumped && shot && !(script && script->failed()) ? 0 : 1;
}

}  // namespace

// The steps in the order they must run; everything after the engine starts is undone in
// reverse (the profile closed, then the services stopped, then the engine) on every way out.
int Run(const AppOptions& given) {
  ConfigureLogging(given);
  const std::optional<std::filesystem::path> root = FindDataFolder(given.data);
  if (!root || !LoadDesignData(*root)) return 2;
  if (given.checkData) return CheckData(*root);
  // What the frames use lives on the heap: the browser's frame loop calls back into it after
  // this function's stack is gone.
  std::unique_ptr<ScriptRunner> script;  // outlives the engine, whose frames call it
  ScriptSettings scripted;
  if (!LoadScript(given, script, scripted)) return 2;
  AppOptions options = WithScriptSettings(given, scripted);
  std::unique_ptr<InputRecorder> recorder;
  if (!OpenRecorder(options, recorder)) return 2;
  const std::filesystem::path cacheDir = CacheFolder(options);
  PrepareProcessState(options, cacheDir);
  CatchQuitSignals();  // before the engine, so SDL leaves ours in place
  const engine::EngineConfig config = EngineConfigFor(options, cacheDir, *root);
  const auto running = std::make_unique<engine::Engine>(config);
  engine::Engine& eng = *running;
  PinClock(options);
  const std::optional<std::filesystem::path> profile = OpenProfile(options);
  if (!profile) return 2;
  StartServices(options.services, *profile);
  struct ServicesStop {
    ~ServicesStop() { StopServices(); }
  } servicesStop;  // before the engine goes, on every way out
  PresetProfile(options);
  PlaceWindow(options, eng);
  if (!StartFirstScene(options)) {
    engine::PlayerPrefs::Close();
    return 2;
  }
  if (script) script->Attach(eng);
  if (recorder) StartRecording(*recorder, script.get(), eng, options, config);
  const engine::Event<>::Connection frames = WatchFrames(eng, options);
  eng.Run(options.frames);
  return Finish(eng, options, script.get());
}

int Main(int argc, const char* const* argv) {
  auto parsed = ParseArgs(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  return Run(*parsed.options);
}

}  // namespace app
