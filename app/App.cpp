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
#include "app/GameStateDump.h"
#include "app/InputRecorder.h"
#include "app/PlaceholderScene.h"
#include "app/ScriptRunner.h"
#include "app/StateDump.h"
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

}  // namespace

ParseResult ParseArgs(int argc, const char* const* argv) {
  AppOptions o;
  CLI::App cli{"Splinter: throw knives into a turning log."};
  cli.add_flag("--headless", o.headless, "No window, silent audio, fixed 1/60 s frames as fast as possible");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(Whole<long>(0, std::numeric_limits<long>::max()));
  cli.add_option("--seed", o.seed, "Seed every random generator")
      ->check(Whole<uint64_t>(0, std::numeric_limits<uint64_t>::max()));
  cli.add_option("--profile", o.profile, "Profile folder (preference database)");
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
  o.record = recordOption->count() > 0;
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

std::filesystem::path SourceDir() { return SPLINTER_SOURCE_DIR; }

// Loads and checks the design data; prints what is wrong and returns false on a fault.
// Both files are read even when the first is refused, so one run names the faults of each.
bool LoadDesignData() {
  bool ok = true;
  const auto load = [&ok](auto&& read) {
    try {
      read();
    } catch (const std::exception& e) {  // a DataError, or a fault no loader expected
      std::cerr << "splinter: bad design data: " << e.what() << "\n";
      ok = false;
    }
  };
  load([] { game::GameSettings::Current() = game::GameSettings::Load(SourceDir() / "data" / "config.json"); });
  load([] {
    game::LevelData::Current() = game::LevelData::Load(SourceDir() / "data" / "levels.json", SourceDir() / "assets");
  });
  if (!ok) return false;
  game::GameStringConstants::livesCount = game::GameSettings::Current().livesCount;
  return true;
}

}  // namespace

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

int Run(const AppOptions& given) {
  spdlog::cfg::load_env_levels();  // SPDLOG_LEVEL, read as spdlog reads it
  if (!given.logLevel.empty()) spdlog::set_level(spdlog::level::from_str(given.logLevel));
  if (!LoadDesignData()) return 2;
  if (given.checkData) {
    const std::vector<std::string> bad = CheckPictures(SourceDir() / "assets", game::LevelData::Current());
    for (const std::string& problem : bad) std::cerr << "splinter: bad art: " << problem << "\n";
    if (!bad.empty()) return 2;
    std::cout << "data/ and assets/ are valid\n";
    return 0;
  }
  // What the frames use lives on the heap: the browser's frame loop calls back into it after
  // this function's stack is gone.
  std::unique_ptr<ScriptRunner> script;  // outlives the engine, whose frames call it
  ScriptSettings scripted;
  if (!given.script.empty()) {
    Script parsed = ScriptRunner::Load(given.script);
    for (const std::string& error : parsed.errors) std::cerr << "splinter: " << error << "\n";
    if (!parsed.ok()) return 2;
    script = std::make_unique<ScriptRunner>(std::move(parsed.actions));
    scripted = parsed.settings;
  }
  AppOptions options = WithScriptSettings(given, scripted);
#ifndef __EMSCRIPTEN__
  if (options.record && options.recordFile.empty()) {
    std::cerr << "splinter: --record needs a FILE to write the recording to\n";
    return 2;
  }
#endif
  std::unique_ptr<InputRecorder> recorder;
  if (options.record) {
    MakeReplayable(options);
    recorder = std::make_unique<InputRecorder>(options.recordFile);
    if (!recorder->ok()) {
      std::cerr << "splinter: " << options.recordFile.string() << ": cannot be written\n";
      return 2;
    }
  }
  const std::filesystem::path cacheDir = options.cache ? *options.cache : engine::RasterCache::DefaultFolder(kAppName);
  // Only the clips' lengths: their samples are made when a sound device first plays them.
  game::SoundBank::KeepIn(cacheDir);
  game::SoundBank::Load();
  engine::Rng::SetProcessSeed(options.seed);
  engine::Random::Reset();
  engine::EngineConfig config;
  config.headless = options.headless;
  config.appIdentifier = game::GameSettings::Current().applicationId;
  config.appName = kAppName;
  config.windowTitle = kWindowTitle;
  config.rasterCacheDir = cacheDir;
  auto running = std::make_unique<engine::Engine>(config);
  engine::Engine& eng = *running;
  if (options.now) engine::WallClock::Pin(engine::WallClock::FromUnixSeconds(*options.now));
  const std::filesystem::path profile =
      options.profile.empty() ? engine::PlayerPrefs::DefaultProfileFolder(kAppName) : options.profile;
  if (!engine::PlayerPrefs::Open(profile) && engine::PlayerPrefs::InUse()) {
    std::cerr << "splinter: profile " << profile.string() << " in use by another running game\n";
    return 2;
  }
  StartServices(options.services, profile);
  struct ServicesStop {
    ~ServicesStop() { StopServices(); }
  } servicesStop;  // before the engine goes, on every way out
  for (const auto& [key, value] : options.prefs) engine::PlayerPrefs::SetInt(key, value);
  for (const auto& [key, text] : options.prefTexts) engine::PlayerPrefs::SetString(key, text);

  RegisterGameStateDump();
  engine::Page::OnDumpState([] { return StateDump::Collect().dump(2); });
  const std::string first =
      options.scene.empty() ? (options.startStage > 0 ? "GameScene" : "HomeScene") : options.scene;
  game::RegisterHomeScene({options.autoplay});
  game::GameSceneOptions play{options.autoplay, options.startStage};
  play.autoplayGoesHome = first == "HomeScene";
  play.autoplayMiss = static_cast<float>(options.autoplayMiss);
  game::RegisterGameScene(play);
  RegisterPlaceholderScene();
  if (!engine::SceneManager::HasScene(first)) {
    std::cerr << "splinter: no scene named \"" << first << "\"\n";
    return 2;
  }
  engine::SceneManager::LoadScene(first);
  if (script) script->Attach(eng);
  if (recorder) {
    ScriptSettings start;
    start.seed = options.seed;
    start.now = options.now;
    start.scene = first;
    start.startStage = options.startStage;
    start.autoplay = options.autoplay;
    engine::PlayerPrefs::Entries profileNow = engine::PlayerPrefs::All();
    start.prefs = std::move(profileNow.ints);
    start.prefTexts = std::move(profileNow.strings);
    recorder->Start(start, config.width, config.height);
    recorder->Attach(eng);  // after the script, so the script's input is recorded on its frame
    if (script) script->onClick = [r = recorder.get()](const ScriptAction& click) { r->Clicked(click); };
    engine::Page::OnRecording([r = recorder.get()] { return r->text(); });
  }
  // Screenshots are asked for at the start of their frame and saved when it is drawn.
  const auto frames = eng.onFrameStart.Connect([shots = options.screenshots, e = &eng] {
    // Sounds are heard from now on, so the rest are made ahead of their first play.
    if (!e->audio().IsSilent()) game::SoundBank::MakeAllAhead();
    for (const auto& [frame, file] : shots)
      if (static_cast<long>(engine::Time::frameCount()) == frame) e->graphics().RequestScreenshot(file);
  });
  eng.Run(options.frames);
  const bool dumped = options.dumpState.empty() || StateDump::Write(options.dumpState);
  const bool shot = eng.graphics().screenshotFailures() == 0;
  eng.world().DestroyAll();
  game::GameTemplates::Reset();
  engine::PlayerPrefs::Close();
  if (!dumped || !shot || (script && script->failed())) return 1;
  return 0;
}

int Main(int argc, const char* const* argv) {
  auto parsed = ParseArgs(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  return Run(*parsed.options);
}

}  // namespace app
