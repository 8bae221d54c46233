#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/StateDump.h"

namespace fs = std::filesystem;

namespace {

app::ParseResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "splinter");
  return app::ParseArgs(static_cast<int>(args.size()), args.data());
}

TEST(AppArgsTest, PrefPresetsAreKeptInOrder) {
  const auto r =
      Parse({"--pref", "Apple=120", "--pref-text", "Name=Ann = B", "--pref", "Keys=-3", "--pref-text", "Empty="});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->prefs, (std::vector<std::pair<std::string, int>>{{"Apple", 120}, {"Keys", -3}}));
  EXPECT_EQ(r.options->prefTexts,
            (std::vector<std::pair<std::string, std::string>>{{"Name", "Ann = B"}, {"Empty", ""}}));
}

TEST(AppArgsTest, BadPrefSyntaxStopsWithExitCodeTwo) {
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

class StateDumpTest : public ::testing::Test {
 protected:
  void TearDown() override { app::StateDump::Clear(); }
};

TEST_F(StateDumpTest, RegisteredEntriesJoinTheBaseOnes) {
  app::StateDump::Register("run", [] { return nlohmann::json{{"score", 7}}; });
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
  void SetUp() override {
    dir = fs::temp_directory_path() / ("splinter-app-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
  std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Returns the exit code; stderr goes to dir/err.txt.
  int RunBinary(const std::string& args) {
    const std::string cmd =
        std::string(SPLINTER_BINARY) + " --headless --profile " + (dir / "profile").string() + " " + args + " 2>" +
        (dir / "err.txt").string() + " >/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir;
};

TEST_F(AppBinaryTest, ScriptedRunWritesTheStateDump) {
  WriteFile(dir / "run.txt", "# taps on the placeholder scene\nat 0.1 tap 0.5 0.5\nat 0.2 key back\n");
  const fs::path dump = dir / "state.json";
  ASSERT_EQ(RunBinary("--scene Placeholder --frames 30 --script " + (dir / "run.txt").string() + " --dump-state " +
                      dump.string()),
            0)
      << ReadFile(dir / "err.txt");
  const auto state = nlohmann::json::parse(ReadFile(dump));
  EXPECT_EQ(state["frameCount"], 30);
  EXPECT_EQ(state["scene"], "Placeholder");
}

TEST_F(AppBinaryTest, BadScriptStopsBeforeTheFirstFrame) {
  WriteFile(dir / "bad.txt", "at 0.1 tap 0.5 0.5\nat 1 wiggle\n");
  const fs::path dump = dir / "state.json";
  EXPECT_EQ(RunBinary("--frames 30 --script " + (dir / "bad.txt").string() + " --dump-state " + dump.string()), 2);
  const std::string err = ReadFile(dir / "err.txt");
  EXPECT_NE(err.find("bad.txt:2: unknown action \"wiggle\""), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dump));
}

}  // namespace
