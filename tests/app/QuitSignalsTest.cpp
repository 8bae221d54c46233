#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/SplinterRun.h"
#include "tests/support/SplinterBinary.h"

namespace fs = std::filesystem;

namespace {

// A terminal's Ctrl+C and a desktop's logout end the game as closing its window does: exit 0,
// the state dumped and the profile's values kept.
TEST(QuitSignalsTest, TermAndIntEndTheGameLikeClosingTheWindow) {
  app_test::SplinterRun run;
  // Sends the signal once the first scene is loaded, then gives the game 30 s to end; exits
  // with the game's code. The wait is polled in this shell: a watchdog in the background would
  // hold the test's output open, and ctest waits for that, until its sleep ends.
  const fs::path script = run.Write("quit.sh", std::string(SplinterBinary()) + R"( --headless --cache '' \
  --profile "$2" --pref Level=7 --dump-state "$3" >"$2.out" 2>&1 &
p=$!
for i in $(seq 600); do grep -q loaded "$2.out" && break; sleep 0.05; done
kill -"$1" $p
for i in $(seq 600); do kill -0 $p 2>/dev/null || break; sleep 0.05; done
kill -KILL $p 2>/dev/null
wait $p
)");
  for (const std::string signal : {"TERM", "INT"}) {
    const fs::path profile = run.dir / ("profile-" + signal);
    const fs::path dump = run.dir / ("state-" + signal + ".json");
    const std::string cmd = "bash " + script.string() + " " + signal + " " + profile.string() + " " + dump.string();
    const int status = std::system(cmd.c_str());
    const std::string said = run.Read(profile.string() + ".out");
    ASSERT_TRUE(WIFEXITED(status)) << signal;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "SIG" << signal
                                      << " (137: it did not end; 143/130: the signal killed it): " << said;
    EXPECT_EQ(run.ReadJson(dump)["Level"], 7) << signal;
    // The log stays beside the file after a clean close (closing does not checkpoint, which would
    // sync); what counts is that the file and its log hold the value.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((profile / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* get = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Level'", -1, &get, nullptr);
    EXPECT_EQ(sqlite3_step(get), SQLITE_ROW) << signal;
    EXPECT_EQ(sqlite3_column_int(get, 0), 7) << signal << ": the profile kept the value";
    sqlite3_finalize(get);
    sqlite3_close(db);
  }
}

}  // namespace
