#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/ScriptRunner.h"
#include "tests/app/SplinterRun.h"
#include "tests/support/SplinterBinary.h"

namespace fs = std::filesystem;

namespace {

class UserFilesTest : public ::testing::Test {
 protected:
  // Runs the game under `timeout`, so a file that makes it wait shows as exit 124.
  int RunBounded(const std::string& args) const {
    const std::string cmd = "timeout 30 bash -c \"" + std::string(SplinterBinary()) +
                            " --headless --cache '' --profile " + (run.dir / "profile").string() + " " + args +
                            "\" 2>" + (run.dir / "err.txt").string() + " >/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  app_test::SplinterRun run;
};

// Files that would hang the game, or fill its memory, are refused before the first frame.
TEST_F(UserFilesTest, FilesThatWouldHangOrExhaustTheGameAreRefused) {
  const fs::path fifo = run.dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = run.Write("big.txt", std::string(app::ScriptRunner::kMaxScriptBytes + 1, '\n'));
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"--script /dev/zero", "/dev/zero: is not a regular file"},
      {"--script " + fifo.string(), fifo.string() + ": is a pipe that no one writes to"},
      {"--script " + big.string(), "is 4194305 bytes; a script may have at most 4194304 bytes"},
      {"--frames 2 --dump-state " + fifo.string(), "--dump-state " + fifo.string() + " is a pipe"},
      {"--frames 2 --screenshot 1:" + fifo.string(), "--screenshot " + fifo.string() + " is a pipe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunBounded(c.args), 2) << c.args << " (124: it waited)";
    const std::string err = run.err();
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args << ": expected \"" << c.message << "\" in: " << err;
  }
}

// A pipe that already has a writer, as a shell's <(...) gives, is still read as a script.
TEST_F(UserFilesTest, AScriptFromAShellPipeIsPlayed) {
  const fs::path dump = run.dir / "state.json";
  ASSERT_EQ(
      RunBounded("--frames 60 --dump-state " + dump.string() + " --script <(printf 'at 0.2 click OnPlayClick\\\\n')"),
      0)
      << run.err();
  EXPECT_EQ(run.ReadJson(dump)["scene"], "GameScene") << run.err();
}

// An empty --profile would fall back to the player's real profile; an empty --cache keeps none.
TEST_F(UserFilesTest, AnEmptyProfileIsRefusedAndAnEmptyCacheMeansNone) {
  const char* profile[] = {"splinter", "--profile", ""};
  const app::ParseResult refused = app::ParseArgs(3, profile);
  EXPECT_FALSE(refused.options);
  EXPECT_EQ(refused.exitCode, 2);
  const char* cache[] = {"splinter", "--cache", ""};
  const app::ParseResult none = app::ParseArgs(3, cache);
  ASSERT_TRUE(none.options);
  EXPECT_EQ(none.options->cache, std::filesystem::path()) << "an empty cache folder: none kept";
}

}  // namespace
