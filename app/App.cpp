#include "app/App.h"

#include <spdlog/cfg/env.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>

#include "app/DataCheck.h"
#include "app/DataFolder.h"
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

// Splits KEY=VALUE; nullopt when there is no '=' or no key.
std::optional<std::pair<std::string, std::string>> KeyValue(const std::string& arg) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) return std::nullopt;
  return std::pair{arg.substr(0, eq), arg.substr(eq + 1)};
}

std::optional<int> Int32(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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

// A whole number within [lo, hi], read exactly: CLI11 itself would clamp or wrap
// "99999999999999999999" or "-1" silently.
template <class T>
CLI::Validator Whole(T lo, T hi) {
  const std::string range = hi == std::numeric_limits<T>::max()
                                ? std::to_string(lo) + " or more"
                                : "from " + std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        T value{};
        const char* last = text.data() + text.size();
        const auto [end, ec] = std::from_chars(text.data(), last, value);
        const bool negative = !text.empty() && text[0] == '-' && lo == 0;
        if (!negative && (text.empty() || ec == std::errc::invalid_argument || end != last))
          return "expected a whole number, got \"" + text + "\"";
        if (negative || ec == std::errc::result_out_of_range || value < lo || value > hi)
          return "expected " + range + ", got " + text;
        return "";
      },
      "INT " + range);
}

// Epoch seconds the clock and the stored date-times can hold.
CLI::Validator Moment() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double value = 0;
        const char* last = text.data() + text.size();
        const auto [end, ec] = std::from_chars(text.data(), last, value);
        if (text.empty() || ec != std::errc() || end != last || !std::isfinite(value) ||
            value < engine::WallClock::kMinUnixSeconds || value > engine::WallClock::kMaxUnixSeconds)
          return "expected epoch seconds from " +
                 std::to_string(static_cast<int64_t>(engine::WallClock::kMinUnixSeconds)) + " (1601) to " +
                 std::to_string(static_cast<int64_t>(engine::WallClock::kMaxUnixSeconds)) + " (9998), got \"" + text +
                 "\"";
        return "";
      },
      "EPOCH_SECONDS");
}

// WxH, each side within the sizes a window record may hold.
CLI::Validator WindowSize() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const size_t x = text.find('x');
        int w = 0, h = 0;
        const char* last = text.data() + text.size();
        const auto [wEnd, wEc] = std::from_chars(text.data(), text.data() + std::min(x, text.size()), w);
        const auto [hEnd, hEc] =
            x == std::string::npos ? std::from_chars(last, last, h) : std::from_chars(text.data() + x + 1, last, h);
        const bool read = x != std::string::npos && wEc == std::errc() && hEc == std::errc() &&
                          wEnd == text.data() + x && hEnd == last;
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
      },
      "WxH");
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

ParseResult ParseArgs(int argc, const char* const* argv) {
  AppOptions o;
  CLI::App cli{"Splinter: throw knives into a turning log."};
  cli.add_flag("--headless", o.headless, "No window, silent audio, fixed 1/60 s frames as fast as possible");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(Whole<long>(0, std::numeric_limits<long>::max()));
  cli.add_option("--seed", o.seed, "Seed every random generator")
      ->check(Whole<uint64_t>(0, std::numeric_limits<uint64_t>::max()));
  CLI::Option* profileOption = cli.add_option("--profile", o.profile, "Profile folder (preference database)");
  std::string cache;
  CLI::Option* cacheOption = cli.add_option(
      "--cache", cache, "Folder for rasterised pictures and synthesised sounds kept across launches; \"\" keeps none");
  cli.add_option("--now", o.now, "Start the wall clock at EPOCH_SECONDS; it advances with game time")->check(Moment());
  cli.add_option("--scene", o.scene, "Scene to start in (HomeScene, GameScene)");
  cli.add_flag("--autoplay", o.autoplay, "A bot throws only when the knife will land on free wood");
  cli.add_option("--autoplay-miss", o.autoplayMiss,
                 "Share (0 to 1) of the bot's throws made without looking, so runs end and continue")
      ->check(CLI::Range(0.0, 1.0));
  cli.add_option("--start-stage", o.startStage, "Start a run on stage N (debug)")
      ->check(Whole<int>(1, std::numeric_limits<int>::max()));
  cli.add_flag("--check-data", o.checkData, "Validate data/ and assets/ and exit");
  std::vector<std::string> shots;
  cli.add_option("--screenshot", shots, "Save frame FRAME as a PNG: FRAME:FILE.png (repeatable)");
  cli.add_option("--script", o.script, "Timed taps, key presses and button clicks, one a line");
  cli.add_option("--dump-state", o.dumpState, "Write the state as JSON to FILE at exit");
  CLI::Option* recordOption =
      cli.add_option("--record", o.recordFile, "Write the game's input as a --script FILE that replays it")
          ->expected(0, 1);
  std::vector<std::string> prefInts, prefTexts;
  cli.add_option("--pref", prefInts, "Preset the profile integer KEY=INT (repeatable)");
  cli.add_option("--pref-text", prefTexts, "Preset the profile text KEY=TEXT (repeatable)");
  std::string ads, analytics = "ready";
  cli.add_option("--ads", ads, "Stand-in ads network: fill=0.5,latency=1.0,reward=before|after,fail-first=3");
  cli.add_option("--analytics", analytics, "The analytics readiness check's answer")
      ->check(CLI::IsMember({"ready", "fail"}));
  cli.add_option("--log-level", o.logLevel, "Least level logged; wins over SPDLOG_LEVEL (default info)")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error"}));
  cli.add_option("--data", o.data, "Folder holding data/ and assets/ (default: beside the install)");
  cli.add_flag("--fullscreen", o.fullscreen, "Start in borderless fullscreen (F11 or Alt+Enter toggles)");
  std::string window;
  CLI::Option* windowOption = cli.add_option("--window", window, "Start with the window WxH")->check(WindowSize());
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << cli.help();
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& e) {
    std::cerr << "splinter: " << e.what() << "\n\n" << cli.help();
    return {std::nullopt, 2};
  }
  if (cacheOption->count() > 0) o.cache = cache;
  // An empty folder name would otherwise fall back to the player's real profile.
  if (profileOption->count() > 0 && o.profile.empty()) {
    std::cerr << "splinter: --profile expects a folder, got \"\"\n";
    return {std::nullopt, 2};
  }
  o.record = recordOption->count() > 0;
  if (windowOption->count() > 0) {
    const size_t x = window.find('x');
    o.windowSize = std::pair{std::stoi(window.substr(0, x)), std::stoi(window.substr(x + 1))};
  }
  for (const std::string& shot : shots) {
    const size_t colon = shot.find(':');
    long frame = -1;
    try {
      if (colon != std::string::npos) frame = std::stol(shot.substr(0, colon));
    } catch (...) {
    }
    if (frame < 1 || colon + 1 >= shot.size()) {
      std::cerr << "splinter: --screenshot expects FRAME:FILE.png with FRAME 1 or more, got \"" << shot << "\"\n";
      return {std::nullopt, 2};
    }
    o.screenshots.emplace_back(frame, shot.substr(colon + 1));
  }
  if (const std::string bad = RefuseBlockingOutputs(o); !bad.empty()) {
    std::cerr << "splinter: " << bad << "\n";
    return {std::nullopt, 2};
  }
  std::string adsError;
  if (auto spec = sdk::HouseAdsSpec::Parse(ads, adsError)) {
    o.services.ads = *spec;
  } else {
    std::cerr << "splinter: " << adsError << "\n";
    return {std::nullopt, 2};
  }
  o.services.analyticsReady = analytics == "ready";
  if (const std::string bad = ReadPrefs(prefInts, prefTexts, o); !bad.empty()) {
    std::cerr << "splinter: " << bad << "\n\n" << cli.help();
    return {std::nullopt, 2};
  }
  return {o, 0};
}

namespace {

// Loads and checks the design data under `root`; prints what is wrong and returns false on a fault.
bool LoadDesignData(const std::filesystem::path& root) {
  try {
    game::GameSettings::Current() = game::GameSettings::Load(root / "data" / "config.json");
    game::LevelData::Current() = game::LevelData::Load(root / "data" / "levels.json", root / "assets");
  } catch (const std::exception& e) {  // a DataError, or a fault no loader expected
    std::cerr << "splinter: bad design data: " << e.what() << "\n";
    return false;
  }
  game::GameStringConstants::livesCount = game::GameSettings::Current().livesCount;
  return true;
}

void ConfigureLogging(const AppOptions& options) {
  spdlog::cfg::load_env_levels();  // SPDLOG_LEVEL, read as spdlog reads it
  if (!options.logLevel.empty()) spdlog::set_level(spdlog::level::from_str(options.logLevel));
}

// --check-data: the pictures the data names and every picture file, drawn as the game does.
int CheckData(const std::filesystem::path& root) {
  const std::vector<std::string> bad = CheckPictures(root / "assets", game::LevelData::Current());
  for (const std::string& problem : bad) std::cerr << "splinter: bad art: " << problem << "\n";
  if (!bad.empty()) return 2;
  std::cout << "data/ and assets/ are valid\n";
  return 0;
}

// Reads --script and its settings; false (with the messages printed) when it cannot be played.
bool LoadScript(const AppOptions& options, std::unique_ptr<ScriptRunner>& script, ScriptSettings& settings) {
  if (options.script.empty()) return true;
  Script parsed = ScriptRunner::Load(options.script);
  for (const std::string& error : parsed.errors) std::cerr << "splinter: " << error << "\n";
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
    std::cerr << "splinter: --record needs a FILE to write the recording to\n";
    return false;
  }
#endif
  if (!options.record) return true;
  MakeReplayable(options);
  recorder = std::make_unique<InputRecorder>(options.recordFile);
  if (!recorder->ok()) {
    std::cerr << "splinter: " << options.recordFile.string() << ": cannot be written\n";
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
    std::cerr << "splinter: profile " << profile.string() << " in use by another running game\n";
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
    std::cerr << "splinter: no scene named \"" << first << "\"\n";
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
