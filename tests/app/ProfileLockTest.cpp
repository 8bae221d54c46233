// The profile seen from outside: one game per profile, and a profile that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/app/SplinterRun.h"
#include "tests/support/SplinterBinary.h"

namespace {

namespace fs = std::filesystem;

class ProfileBinaryTest : public ::testing::Test {
 protected:
  // Starts `splinter --headless ARGS` in the background on profile DIR/profile.
  pid_t Start(const std::string& args) const {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const std::string cmd = std::string("exec ") + SplinterBinary() + " --headless --cache '' --profile " +
                              (run.dir / "profile").string() + " " + args + " >/dev/null 2>&1";
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  }
  // Waits until the game started by Start has opened its profile (it holds the folder's lock).
  bool Opened(pid_t pid) const {
    for (int i = 0; i < 600; ++i) {
      const int fd = ::open((run.dir / "profile").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
      if (fd >= 0) ::close(fd);
      if (locked) return true;
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Runs the game on DIR/profile as an unprivileged user when the tests run as root, since root
  // writes read-only files anyway; returns the exit code, both outputs go to err().
  int RunAsPlayer(const std::string& args) const {
    const std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string cmd = as + SplinterBinary() + " --headless --cache '' --profile " +
                            (run.dir / "profile").string() + " " + args + " >" + (run.dir / "err.txt").string() +
                            " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Hands `path` to that user (nothing to do when the tests are not root).
  static void GiveToPlayer(const fs::path& path) {
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path;
    }
  }
  app_test::SplinterRun run;
};

TEST_F(ProfileBinaryTest, ASecondGameOnTheSameProfileStopsAndTheLockDiesWithTheFirst) {
  ASSERT_EQ(run.Run("--frames 1 --pref \"Player's Apple=40\""), 0) << run.err();
  const pid_t first = Start("--autoplay --scene GameScene --frames 100000000");
  ASSERT_TRUE(Opened(first));
  // A player tidying the folder while the game runs removes whatever is not the profile itself.
  for (const auto& entry : fs::directory_iterator(run.dir / "profile")) {
    if (entry.path().filename().string().rfind("prefs.db", 0) != 0) fs::remove_all(entry.path());
  }
  const fs::path dump = run.dir / "second.json";
  EXPECT_EQ(run.Run("--frames 5 --pref \"Player's Apple=999\" --dump-state " + dump.string()), 2);
  EXPECT_NE(run.err().find("in use by another running game"), std::string::npos) << run.err();
  EXPECT_FALSE(fs::exists(dump)) << "the second game ran no frame";

  // A game killed outright leaves no lock behind.
  ASSERT_EQ(::kill(first, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ASSERT_EQ(run.Run("--frames 5 --dump-state " + dump.string()), 0) << run.err();
  const nlohmann::json state = run.ReadJson(dump);
  EXPECT_GE(state["Apple"].get<int>(), 40) << "the second game's preset never reached the profile";
  EXPECT_LT(state["Apple"].get<int>(), 999);
}

}  // namespace

TEST_F(ProfileBinaryTest, AReadOnlyProfileIsPlayedFromACopyThatKeepsItsValues) {
  struct Case {
    const char* what;
    fs::perms file, folder;
  };
  const Case cases[] = {
      {"read-only file", fs::perms(0444), fs::perms(0755)},
      {"read-only folder", fs::perms(0644), fs::perms(0555)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(run.dir / "profile");
    ASSERT_EQ(run.Run("--frames 1 --pref \"Player's Apple=40\" --pref Level=3"), 0) << run.err();
    fs::create_directories(run.dir / "out");
    for (const fs::path& p : {run.dir, run.dir / "out", run.dir / "profile", run.dir / "profile" / "prefs.db"})
      GiveToPlayer(p);
    fs::permissions(run.dir / "profile" / "prefs.db", c.file);
    fs::permissions(run.dir / "profile", c.folder);
    const fs::path dump = run.dir / "out" / "state.json";
    ASSERT_EQ(RunAsPlayer("--seed 7 --autoplay --scene GameScene --frames 1500 --dump-state " + dump.string()), 0)
        << run.err();
    const std::string err = run.err();
    const nlohmann::json state = run.ReadJson(dump);
    EXPECT_GT(state["Apple"].get<int>(), 40) << "the stored apples read, and the run's pickups count on the copy";
    EXPECT_GE(state["Level"].get<int>(), 3);
    const auto said = [&err](const std::string& text) {
      size_t times = 0;
      for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1)) ++times;
      return times;
    };
    EXPECT_EQ(said("playing on a copy in memory"), 1u) << err.substr(0, 3000);
    EXPECT_EQ(said("Toast: Progress not saved: read-only"), 1u)
        << "the player is told once, on screen; " << err.substr(0, 3000);
    EXPECT_EQ(err.find("cannot save"), std::string::npos) << err;
    fs::permissions(run.dir / "profile", fs::perms(0755));
    fs::permissions(run.dir / "profile" / "prefs.db", fs::perms(0644));
  }
}
