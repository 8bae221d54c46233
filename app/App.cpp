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
#include <functional>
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
#include "app/StagedStart.h"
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
#include "engine/platform/RunLoop.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/RasterCache.h"
#include "game/core/DataError.h"
#include "game/core/DataFile.h"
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

// Reads one file of design data with `read`; prints what is wrong and returns false on a fault.
bool LoadDataFile(const std::function<void()>& read) {
  try {
    read();
    return true;
  } catch (const std::exception& e) {  // a DataError, or a fault no loader expected
    Complain(std::string("bad design data: ") + e.what());
    return false;
  }
}

bool LoadSettings(const std::filesystem::path& root) {
  return LoadDataFile(
      [&root] { game::GameSettings::Current() = game::GameSettings::Load(root / "data" / "config.json"); });
}

std::filesystem::path LevelsFile(const std::filesystem::path& root) { return root / "data" / "levels.json"; }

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
// bank's folder (its clips outlive every engine; they are laid out next) and the process seed
// (each generator the engine makes reads it when it is made).
void PrepareProcessState(const AppOptions& options, const std::filesystem::path& cacheDir) {
  game::SoundBank::KeepIn(cacheDir);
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

// Everything a launch makes on its way to the first frame, and the stages that make it in the
// order they must run. It lives on the heap: the page runs the stages one a pass of its loop,
// and the frames call into it long after Run's stack is gone. Everything after the engine
// starts is undone in reverse (the profile closed, then the services stopped, then the engine)
// on every way out.
class Launch {
 public:
  explicit Launch(const AppOptions& given) : _given(given) {}
  ~Launch() {
    if (_servicesStarted) StopServices();  // before the engine goes
  }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  void AddStages(StagedStart& start) {
    start.Add([this] { return ReadSettings(); });
    start.Add([this] { return ParseLevels(); });
    start.Add([this] { return ReadLevels(); });
    start.Add([this] { return ReadInput(); });
    start.Add([] { return game::SoundBank::LoadSome(kSoundNamesAPass) ? StagedStart::kNext : StagedStart::kAgain; });
    start.Add([this] { return StartEngine(); });
    start.Add([this] { return OpenTheProfile(); });
    start.Add([this] { return StartTheServices(); });
    start.Add([this] { return StartScenes(); });
  }

  // After the stages: the frames until the last, then what a run leaves (the desktop's; the
  // page's loop takes over from the stages and this returns at once).
  int Play() {
    engine::Engine& eng = *_engine;
    _frames = WatchFrames(eng, _options);
    eng.Run(_options.frames);
    if (engine::LoopReturns()) return Finish(eng, _options, _script.get());
    return 0;
  }

 private:
  // The sounds a pass lays out: a few milliseconds on a slow phone.
  static constexpr size_t kSoundNamesAPass = 24;

  // Both design files are read even when the first is refused, so one run names the faults of
  // each.
  int ReadSettings() {
    ConfigureLogging(_given);
    _root = FindDataFolder(_given.data);
    if (!_root) return 2;
    _dataOk = LoadSettings(*_root);
    return StagedStart::kNext;
  }

  // The levels file is parsed in one stage and read in the next.
  int ParseLevels() {
    _levelsParsed = LoadDataFile([this] { _levels.emplace(LevelsFile(*_root)); });
    return StagedStart::kNext;
  }

  int ReadLevels() {
    if (_levelsParsed)
      _levelsParsed =
          LoadDataFile([this] { game::LevelData::Current() = game::LevelData::From(*_levels, *_root / "assets"); });
    _levels.reset();
    _dataOk = _levelsParsed && _dataOk;
    if (!_dataOk) return 2;
    game::GameStringConstants::livesCount = game::GameSettings::Current().livesCount;
    if (_given.checkData) return CheckData(*_root);
    return StagedStart::kNext;
  }

  int ReadInput() {
    ScriptSettings scripted;
    if (!LoadScript(_given, _script, scripted)) return 2;
    _options = WithScriptSettings(_given, scripted);
    if (!OpenRecorder(_options, _recorder)) return 2;
    _cacheDir = CacheFolder(_options);
    PrepareProcessState(_options, _cacheDir);
    return StagedStart::kNext;
  }

  int StartEngine() {
    CatchQuitSignals();  // before the engine, so SDL leaves ours in place
    _config = EngineConfigFor(_options, _cacheDir, *_root);
    _engine = std::make_unique<engine::Engine>(_config);
    PinClock(_options);
    return StagedStart::kNext;
  }

  int OpenTheProfile() {
    _profile = OpenProfile(_options);
    return _profile ? StagedStart::kNext : 2;
  }

  int StartTheServices() {
    StartServices(_options.services, *_profile);
    _servicesStarted = true;
    PresetProfile(_options);
    PlaceWindow(_options, *_engine);
    return StagedStart::kNext;
  }

  int StartScenes() {
    if (!StartFirstScene(_options)) {
      engine::PlayerPrefs::Close();
      return 2;
    }
    if (_script) _script->Attach(*_engine);
    if (_recorder) StartRecording(*_recorder, _script.get(), *_engine, _options, _config);
    return StagedStart::kNext;
  }

  const AppOptions _given;
  AppOptions _options;  // with the script's settings
  std::optional<std::filesystem::path> _root;
  bool _dataOk = true;
  std::optional<game::DataFile> _levels;
  bool _levelsParsed = false;
  std::unique_ptr<ScriptRunner> _script;  // outlives the engine, whose frames call it
  std::unique_ptr<InputRecorder> _recorder;
  std::filesystem::path _cacheDir;
  engine::EngineConfig _config;
  std::unique_ptr<engine::Engine> _engine;
  std::optional<std::filesystem::path> _profile;
  bool _servicesStarted = false;
  engine::Event<>::Connection _frames;
};

}  // namespace

int Run(const AppOptions& given) {
  auto launch = std::make_unique<Launch>(given);
  StagedStart start;
  launch->AddStages(start);
  if (engine::LoopReturns()) {
    // The desktop: the stages in one go, then the frames.
    const std::optional<int> stopped = start.RunAll();
    return stopped ? *stopped : launch->Play();
  }
  // The page: one stage a pass of the browser's loop, which has control between them. The
  // launch lives as long as the page.
  Launch* const running = launch.release();
  start.RunInPasses([running] { running->Play(); }, [running] { delete running; });
  return 0;
}

int Main(int argc, const char* const* argv) {
  auto parsed = ParseArgs(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  return Run(*parsed.options);
}

}  // namespace app
