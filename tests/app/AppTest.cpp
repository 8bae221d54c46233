/*
 * Tests the program at two levels. The first tests call ParseArgs and the StateDump registry in
 * this process; the others launch the built binary and judge it by its exit code, its output and
 * the files it leaves behind. Most launches go through the fixture's SplinterRun, whose folder
 * holds scripts, dumps, screenshots, profile and cache; two tests build their own shell command
 * because they need another current folder or a window and sound device. Exit code 2 stands for
 * bad input found before the first frame, and 1 for a screenshot that could not be saved.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/StateDump.h"
#include "tests/app/SplinterRun.h"
#include "tests/support/SplinterBinary.h"

namespace fs = std::filesystem;

namespace {

app::ParseResult Parse(std::vector<const char*> args) {
  // ParseArgs expects the program's name at index 0, as main receives it, so the cases can list
  // their flags alone.
  args.insert(args.begin(), "splinter");
  return app::ParseArgs(static_cast<int>(args.size()), args.data());
}

// The pair splits at the first equals sign, so "Name=Ann = B" gives the key Name and the value
// "Ann = B". The two flags are interleaved on purpose: numbers and texts go to separate lists,
// each in command-line order.
TEST(AppArgsTest, PrefPresetsAreKeptInOrder) {
  const auto r =
      Parse({"--pref", "Apple=120", "--pref-text", "Name=Ann = B", "--pref", "Keys=-3", "--pref-text", "Empty="});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->prefs, (std::vector<std::pair<std::string, int>>{{"Apple", 120}, {"Keys", -3}}));
  EXPECT_EQ(r.options->prefTexts,
            (std::vector<std::pair<std::string, std::string>>{{"Name", "Ann = B"}, {"Empty", ""}}));
}

TEST(AppArgsTest, BadPrefSyntaxStopsWithExitCodeTwo) {
  // In turn: no equals sign, no key, no value, trailing letters, and a number too large for an
  // int. An empty value is an error here, though --pref-text accepts one.
  for (const char* bad : {"Apple", "=5", "Apple=", "Apple=12x", "Apple=99999999999"}) {
    const auto r = Parse({"--pref", bad});
    EXPECT_FALSE(r.options) << bad;
    EXPECT_EQ(r.exitCode, 2) << bad;
  }
  const auto r = Parse({"--pref-text", "NoEquals"});
  EXPECT_FALSE(r.options);
  EXPECT_EQ(r.exitCode, 2);
}

TEST(AppArgsTest, ScriptAndDumpPaths) {
  const auto r = Parse({"--script", "a.txt", "--dump-state", "out/state.json"});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->script, fs::path("a.txt"));
  EXPECT_EQ(r.options->dumpState, fs::path("out/state.json"));
}

TEST(AppArgsTest, CacheFolderIsTheUsersUnlessNamedAndEmptyTurnsItOff) {
  // Three outcomes have to stay apart: nullopt when the flag is missing, the named folder, and an
  // empty but present path, which turns the cache off.
  struct Case {
    std::vector<const char*> args;
    std::optional<fs::path> cache;
  } cases[] = {
      {{}, std::nullopt}, {{"--cache", "/tmp/pictures"}, fs::path("/tmp/pictures")}, {{"--cache", ""}, fs::path()}};
  for (const auto& c : cases) {
    const auto r = Parse(c.args);
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->cache, c.cache) << "args: " << c.args.size() << ", expected "
                                         << (c.cache ? c.cache->string() : "the default") << ", got "
                                         << (r.options->cache ? r.options->cache->string() : "the default");
  }
}

class StateDumpTest : public ::testing::Test {
 protected:
  // The registry is static and outlives a test, so entries left in it would show up in the next
  // test's Collect.
  void TearDown() override { app::StateDump::Clear(); }
};

TEST_F(StateDumpTest, RegisteredEntriesJoinTheBaseOnes) {
  app::StateDump::Register("run", [] { return nlohmann::json{{"score", 7}}; });
  // One entry that throws must not spoil the dump: it becomes null, while "run" and the base
  // entries are still collected.
  app::StateDump::Register("broken", []() -> nlohmann::json { throw std::runtime_error("no controller"); });
  const nlohmann::json state = app::StateDump::Collect();
  EXPECT_TRUE(state.contains("frameCount"));
  EXPECT_TRUE(state.contains("scene"));
  EXPECT_EQ(state["run"]["score"], 7);
  EXPECT_TRUE(state["broken"].is_null());
  app::StateDump::Unregister("run");
  EXPECT_FALSE(app::StateDump::Collect().contains("run"));
}

// The real binary, headless.
class AppBinaryTest : public ::testing::Test {
 protected:
  app_test::SplinterRun run;
};

TEST_F(AppBinaryTest, ScriptedRunWritesTheStateDump) {
  // The comment line checks that the script reader skips it; both actions are due within the first
  // 30 frames.
  const fs::path script =
      run.Write("run.txt", "# taps on the placeholder scene\nat 0.1 tap 0.5 0.5\nat 0.2 key back\n");
  const fs::path dump = run.dir / "state.json";
  ASSERT_EQ(run.Run("--scene Placeholder --frames 30 --script " + script.string() + " --dump-state " + dump.string()),
            0)
      << run.err();
  const auto state = run.ReadJson(dump);
  EXPECT_EQ(state["frameCount"], 30);
  EXPECT_EQ(state["scene"], "Placeholder");
}

TEST_F(AppBinaryTest, BadScriptStopsBeforeTheFirstFrame) {
  const fs::path script = run.Write("bad.txt", "at 0.1 tap 0.5 0.5\nat 1 wiggle\n");
  const fs::path dump = run.dir / "state.json";
  EXPECT_EQ(run.Run("--frames 30 --script " + script.string() + " --dump-state " + dump.string()), 2);
  const std::string err = run.err();
  EXPECT_NE(err.find("bad.txt:2: unknown action \"wiggle\""), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dump));
}

TEST_F(AppBinaryTest, BadCommandLinesExitWithTwoBeforeTheFirstFrame) {
  struct Case {
    const char* args;
    const char* message;  // part of what standard error says
  };
  // Besides plain typing errors, the table tries values at the edges: numbers with too many digits
  // for 64 bits, 2147483648, which is one above the largest int, and nan and inf, which many
  // number readers accept. Messages are matched in part, so the wording around them may change.
  const Case cases[] = {
      {"--no-such-flag", "--no-such-flag"},
      {"--frames many", "--frames: expected a whole number, got \"many\""},
      {"--frames -5", "--frames: expected 0 or more, got -5"},
      {"--start-stage 0", "--start-stage: expected 1 or more, got 0"},
      {"--seed abc", "--seed"},
      {"--frames 99999999999999999999", "--frames: expected 0 or more, got 99999999999999999999"},
      {"--seed 99999999999999999999999", "--seed: expected 0 or more, got 99999999999999999999999"},
      {"--seed -1", "--seed: expected 0 or more, got -1"},
      {"--start-stage 2147483648", "--start-stage: expected 1 or more, got 2147483648"},
      {"--now 1e20", "--now: expected epoch seconds from"},
      {"--now -922337203685", "--now: expected epoch seconds"},
      {"--now 922337203685", "--now: expected epoch seconds"},
      {"--now nan", "--now: expected epoch seconds"},
      {"--now inf", "--now: expected epoch seconds"},
      {"--now -inf", "--now: expected epoch seconds"},
      {"--now 12x", "--now: expected epoch seconds"},
      {"--script /", "/: is a folder, not a script"},
      {"--screenshot 0:shot.png", "--screenshot expects FRAME:FILE.png"},
      {"--screenshot shot.png", "--screenshot expects FRAME:FILE.png"},
      {"--pref Apple", "--pref expects KEY=INT"},
      {"--scene NoSuchScene", "no scene named \"NoSuchScene\""},
      {"--log-level loud", "--log-level: loud not in {trace,debug,info,warn,error}"},
  };
  const fs::path dump = run.dir / "state.json";
  for (const Case& c : cases) {
    // The bad flag comes first and valid ones follow, so "--frames many" is given together with
    // "--frames 5" and the later good value must not hide the earlier bad one.
    EXPECT_EQ(run.Run(std::string(c.args) + " --frames 5 --dump-state " + dump.string()), 2) << c.args;
    const std::string err = run.err();
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args << ": expected \"" << c.message << "\" in: " << err;
    EXPECT_FALSE(fs::exists(dump)) << c.args << ": no frame ran";
  }
}

// The flag wins over SPDLOG_LEVEL, which is read the way spdlog reads it (bad values ignored).
TEST_F(AppBinaryTest, LogLevelFromTheFlagOrTheEnvironment) {
  // Two log lines serve as probes, one written at debug level and one at info. Unset and "loud"
  // must give the same result, info without debug; in the last two rows the flag and the variable
  // disagree and the flag decides.
  const struct {
    const char* env;  // nullptr: unset
    const char* flag;
    bool debugShown, infoShown;
  } cases[] = {
      {nullptr, "", false, true},
      {nullptr, "--log-level debug", true, true},
      {nullptr, "--log-level warn", false, false},
      {"debug", "", true, true},
      {"warn", "", false, false},
      {"loud", "", false, true},
      {"error", "--log-level trace", true, true},
      {"debug", "--log-level error", false, false},
  };
  // The click is there for the debug line it produces, which the loop looks for.
  const fs::path script = run.Write("click.txt", "at 0.1 click OnPlayClick\n");
  for (const auto& c : cases) {
    // The variable is set in this process for the launched one to inherit. It has to be unset
    // explicitly, or the value from the row before would remain.
    if (c.env)
      setenv("SPDLOG_LEVEL", c.env, 1);
    else
      unsetenv("SPDLOG_LEVEL");
    const std::string what = std::string("SPDLOG_LEVEL=") + (c.env ? c.env : "(unset)") + " " + c.flag;
    ASSERT_EQ(run.Run(std::string(c.flag) + " --frames 12 --script " + script.string()), 0)
        << what << ": " << run.err();
    const std::string log = run.out() + run.err();
    EXPECT_EQ(log.find("Script line 1: click OnPlayClick") != std::string::npos, c.debugShown) << what << ":\n" << log;
    EXPECT_EQ(log.find("Scene \"HomeScene\" loaded") != std::string::npos, c.infoShown) << what << ":\n" << log;
  }
  // Later tests in this process would otherwise launch the binary with the last row's level.
  unsetenv("SPDLOG_LEVEL");
}

TEST_F(AppBinaryTest, CheckDataPassesOnTheShippedDataAndLeavesTheProfileAlone) {
  ASSERT_EQ(run.Run("--check-data"), 0) << run.err();
  EXPECT_NE(run.out().find("data/ and assets/ are valid"), std::string::npos) << run.out();
  EXPECT_FALSE(fs::exists(run.dir / "profile")) << "checking data opens no profile";
}

// SplinterRun keeps the picture cache in the test's folder; a second launch draws from it.
TEST_F(AppBinaryTest, ASecondLaunchDrawsTheSameFrameFromThePictureCache) {
  const fs::path first = run.dir / "first.png", second = run.dir / "second.png";
  // Seed, clock and frame number are fixed in both launches, so the picture cache is the one
  // intended difference between them.
  ASSERT_EQ(run.Run("--seed 3 --now 1800000000 --frames 2 --screenshot 2:" + first.string()), 0) << run.err();
  int pictures = 0;
  // The comparison adds 1 for a matching file and 0 for another.
  for (const auto& entry : fs::directory_iterator(run.dir / "cache")) pictures += entry.path().extension() == ".rgba";
  EXPECT_GT(pictures, 0) << "the first launch stores what it rasterised";
  ASSERT_EQ(run.Run("--seed 3 --now 1800000000 --frames 2 --screenshot 2:" + second.string()), 0) << run.err();
  // Compared as a bool, so a failure does not print two whole PNG files.
  EXPECT_TRUE(run.Read(first) == run.Read(second)) << "the frames differ";
  EXPECT_EQ(run.err().find("Picture cache"), std::string::npos) << run.err();
}

}  // namespace

// Counters at their largest stay there through pickups, finished logs and stage advances
// (the sanitizer build stops on a signed overflow, so a wrap would fail the run itself).
TEST_F(AppBinaryTest, CountersAtTheirLargestSaturate) {
  const std::string maxInt = std::to_string(std::numeric_limits<int>::max());
  const fs::path dump = run.dir / "state.json";
  const std::string play = "--seed 7 --autoplay --scene GameScene --frames 3000 --dump-state " + dump.string();
  // The ordinary run comes first to prove that this seed and length really move the counters.
  // Without it, the test could pass because nothing was ever added to them.
  ASSERT_EQ(run.Run(play, "fresh"), 0) << run.err();
  const nlohmann::json fresh = run.ReadJson(dump);
  ASSERT_GT(fresh["Apple"].get<int>(), 0) << "the run picks apples up";
  ASSERT_GT(fresh["TotalLevels"].get<int>(), 0) << "the run finishes logs";
  ASSERT_GT(fresh["TotalBosses"].get<int>(), 1) << "the run finishes a boss fight";
  // The stored keys differ from the names in the dump: "Player's Apple" is read back as Apple,
  // TotalLevelsPlayed as TotalLevels and TotalBossesPlayed as TotalBosses. The escaped quotes keep
  // the key with its space and apostrophe in one argument.
  ASSERT_EQ(run.Run(play + " --pref \"Player's Apple=" + maxInt + "\" --pref Level=" + maxInt +
                    " --pref TotalLevelsPlayed=" + maxInt + " --pref XP=" + maxInt +
                    " --pref TotalBossesPlayed=" + maxInt),
            0)
      << run.err();
  const nlohmann::json full = run.ReadJson(dump);
  for (const char* counter : {"Apple", "Level", "TotalLevels", "XP", "TotalBosses"})
    EXPECT_EQ(full[counter].get<int>(), std::numeric_limits<int>::max()) << counter;
  // The gift adds apples by another path than pickups do, so it gets a run of its own.
  const fs::path gift = run.dir / "gift.txt";
  std::ofstream(gift) << "at 1.0 click OnGiftClick\n";
  ASSERT_EQ(run.Run("--frames 120 --script " + gift.string() + " --pref \"Player's Apple=" + maxInt +
                        "\" --dump-state " + dump.string(),
                    "gift"),
            0)
      << run.err();
  EXPECT_EQ(run.ReadJson(dump)["Apple"].get<int>(), std::numeric_limits<int>::max()) << "after the gift";
  // The stage is set by a flag rather than a preset, so its limit is tried separately, with the
  // same seed and length as the run that was seen to finish logs.
  ASSERT_EQ(run.Run("--seed 7 --autoplay --frames 3000 --start-stage " + maxInt + " --dump-state " + dump.string(),
                    "stage"),
            0)
      << run.err();
  EXPECT_EQ(run.ReadJson(dump)["Stage"].get<int>(), std::numeric_limits<int>::max());
}

// A screenshot that is not fully written is an error: the run says so and exits with 1, as a
// failed --dump-state does. Missing folders are made only under the current folder.
TEST_F(AppBinaryTest, ScreenshotsThatCannotBeWrittenFailTheRun) {
  // Three different failures: a Linux device that opens but refuses each write as if the disk were
  // full, a missing folder outside the current one, and a path that is itself a folder.
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/full", "No space left on device"},
      {(run.dir / "missing" / "deeper" / "shot.png").string(), "does not exist (only folders under the current one"},
      {run.dir.string(), "not saved"},
  };
  for (const auto& [file, message] : cases) {
    EXPECT_EQ(run.Run("--frames 2 --screenshot 2:" + file), 1) << file;
    const std::string said = run.out() + run.err();
    EXPECT_NE(said.find("screenshot " + file + " not saved"), std::string::npos) << said;
    EXPECT_NE(said.find(message), std::string::npos) << file << ": expected \"" << message << "\" in: " << said;
  }
  // The refused path must not leave a half-made folder behind.
  EXPECT_FALSE(fs::exists(run.dir / "missing"));
  // The shell changes into the test's folder first, so that made/here lies under the current
  // folder and may be created; the same relative path would otherwise end up wherever the tests
  // were started.
  const std::string cmd = "cd " + run.dir.string() + " && " + SplinterBinary() +
                          " --headless --cache '' --profile p --frames 2 --screenshot 2:made/here/shot.png >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The size tells a real picture from a file that was created and left empty.
  EXPECT_GT(fs::file_size(run.dir / "made" / "here" / "shot.png"), 1000u);
}

namespace {

std::vector<fs::path> KeptSounds(const fs::path& cache) {
  std::vector<fs::path> sounds;
  // With an error code, a cache folder that does not exist gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(cache, ec))
    if (entry.path().extension() == ".pcm") sounds.push_back(entry.path());
  return sounds;
}

// Headless, every sound is only timed: nothing is synthesised, so nothing is kept.
TEST_F(AppBinaryTest, AHeadlessRunMakesNoSound) {
  ASSERT_EQ(run.Run("--seed 3 --scene GameScene --autoplay --frames 600"), 0) << run.err();
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(KeptSounds(run.dir / "cache").empty()) << KeptSounds(run.dir / "cache").front();
}

// On SDL's dummy drivers a window and a sound device open without hardware: the home theme's
// first piece is made first once the device opens and kept, and a later launch reads it instead
// of making it. Five seconds, so a slow (sanitised, busy) build has made it by then.
TEST_F(AppBinaryTest, ASoundDeviceMakesTheMusicOnceAndLaterLaunchesReadIt) {
  // Launched without --headless, since a headless run keeps no sound. The same command is used
  // twice, so both launches share one cache.
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(SplinterBinary()) +
                          " --frames 300 --profile " + (run.dir / "profile").string() + " --cache " +
                          (run.dir / "cache").string() + " 2>" + (run.dir / "err.txt").string() + " >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << run.err();
  // The binary goes on without a sound device and still exits with 0, so the log is what tells a
  // machine that cannot run this test from a failure.
  if (run.err().find("Audio: no sound device") != std::string::npos)
    GTEST_SKIP() << "no dummy sound device here: " << run.err();
  fs::path music;
  // The start of the name identifies the piece; what follows the last dash is left open.
  for (const fs::path& p : KeptSounds(run.dir / "cache"))
    if (p.filename().string().starts_with("sound-music_home_0-")) music = p;
  ASSERT_FALSE(music.empty()) << run.err();
  // An unchanged write time after the second launch shows that the file was not stored again,
  // which its mere presence would not.
  const auto madeAt = fs::last_write_time(music);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << run.err();
  EXPECT_EQ(fs::last_write_time(music), madeAt) << "read back, not made and stored again";
  EXPECT_EQ(run.err().find("Sound cache"), std::string::npos) << run.err();
}

}  // namespace
