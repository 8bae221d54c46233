// A player action that stores several values keeps all of them or none, wherever the process
// is killed: tools/killtest.py kills the game at each of its writes (strace's fault injection).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/SourceDir.h"
#include "tests/support/SplinterBinary.h"

namespace {

TEST(KillAtEveryWriteTest, EachActionKeepsAllItsValuesOrNone) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const std::filesystem::path binary(SplinterBinary());
  const std::string cmd = std::string("python3 ") + engine::SourceDir() + "/tools/killtest.py " +
                          binary.parent_path().string() + " gift purchase 'boss award' 2>&1";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a kill left part of an action (table above)";
}

}  // namespace
