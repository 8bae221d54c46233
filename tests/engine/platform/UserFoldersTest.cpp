/*
 * Checks how UserFolders::For builds a per-application folder from the environment. Each case sets
 * the variables through ScopedEnv objects that live for that case alone, calls For, and compares
 * the whole path. One table runs the fallback rules for both kinds, and a second test shows that
 * the two kinds read separate variables.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "engine/platform/UserFolders.h"
#include "tests/support/ScopedEnv.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using Kind = UserFolders::Kind;

// The profile and the cache are found by the same rules: an absolute XDG_* folder, else HOME,
// else (HOME unset or empty) the home in the user's passwd entry.
TEST(UserFoldersTest, XdgElseHomeElseThePasswdHome) {
  // The passwd record lives in static storage that a later lookup may overwrite, so the home is
  // copied into a path before For is called.
  const passwd* user = getpwuid(getuid());
  ASSERT_TRUE(user && user->pw_dir && *user->pw_dir) << "the test user needs a home in passwd";
  const fs::path passwdHome = user->pw_dir;
  struct Case {
    Kind kind;
    // nullopt leaves the variable unset and "" sets it to empty text; both must fall through to
    // the next rule.
    std::optional<std::string> xdg, home;
    fs::path expected;
  } cases[] = {
      {Kind::Data, "/data/xdg", "/home/ada", "/data/xdg/game"},
      {Kind::Data, std::nullopt, "/home/ada", "/home/ada/.local/share/game"},
      {Kind::Data, "", "/home/ada", "/home/ada/.local/share/game"},
      {Kind::Data, "relative/xdg", "/home/ada", "/home/ada/.local/share/game"},
      {Kind::Data, std::nullopt, "", passwdHome / ".local/share/game"},
      {Kind::Data, std::nullopt, std::nullopt, passwdHome / ".local/share/game"},
      {Kind::Data, "/data/xdg", std::nullopt, "/data/xdg/game"},
      {Kind::Cache, "/var/cache/xdg", "/home/ada", "/var/cache/xdg/game"},
      {Kind::Cache, std::nullopt, "/home/ada", "/home/ada/.cache/game"},
      {Kind::Cache, "relative", "/home/ada", "/home/ada/.cache/game"},
      {Kind::Cache, std::nullopt, "", passwdHome / ".cache/game"},
      {Kind::Cache, std::nullopt, std::nullopt, passwdHome / ".cache/game"},
  };
  for (const Case& c : cases) {
    // The variable of the kind not under test is kept unset, so the developer's own environment
    // cannot decide a result.
    ScopedEnv data("XDG_DATA_HOME", c.kind == Kind::Data ? c.xdg : std::nullopt);
    ScopedEnv cache("XDG_CACHE_HOME", c.kind == Kind::Cache ? c.xdg : std::nullopt);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(UserFolders::For(c.kind, "game"), c.expected)
        << (c.kind == Kind::Data ? "data" : "cache") << ", XDG " << c.xdg.value_or("(unset)") << ", HOME "
        << c.home.value_or("(unset)");
  }
}

TEST(UserFoldersTest, TheOtherKindsXdgVariableIsIgnored) {
  // With only the data variable set, a cache lookup has to come from HOME.
  ScopedEnv home("HOME", "/home/ada");
  ScopedEnv data("XDG_DATA_HOME", "/data/xdg");
  ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
  EXPECT_EQ(UserFolders::For(Kind::Cache, "game"), "/home/ada/.cache/game");
}

}  // namespace
}  // namespace engine
