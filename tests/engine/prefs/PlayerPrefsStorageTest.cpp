// The profile store when the process dies mid-action, when the disk fills, and when the files
// beside the profile are not what they seem.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened reads as empty, so a comparison fails
// instead of throwing.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path MakeTempFolder(const char* prefix) {
  // mkdtemp replaces the six X's in place and creates the folder, so it needs a writable string,
  // which then holds the real path.
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  return pattern;
}

// Finds the database moved aside and the files moved with it. Sorting puts the database first,
// since its name is a prefix of the same name with -wal added; the tests rely on that when they
// take element 0.
std::vector<fs::path> MovedAside(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// PlayerPrefs is one store for the whole process, so each test starts with a new folder and no
// waiting notices, and closes the store before the folder is deleted.
class ProfileStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _folder = MakeTempFolder("splinter-storage");
    PlayerPrefs::TakeNotices();
  }
  void TearDown() override {
    PlayerPrefs::Close();
    // With an error code, a cleanup that fails does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(_folder, ec);
  }
  fs::path _folder;
};

// A child process opens the profile, stores A = B = 1, then writes A = B = 2 in batches and
// dies by SIGKILL at `killAt`; the parent reads what the profile kept.
TEST_F(ProfileStorageTest, ABatchIsKeptWholeOrNotAtAllWhenTheProcessIsKilled) {
  enum class KillAt { InsideBatch, InsideOuterAfterInner, AfterBatch };
  struct Case {
    const char* name;
    KillAt killAt;
    int expected;
  };
  // The expected number holds for both A and B. Only the last case lets the outer batch end, so
  // only there may the 2s be found.
  const Case cases[] = {
      {"killed between the batch's writes", KillAt::InsideBatch, 1},
      {"killed after an inner batch ended, inside the outer one", KillAt::InsideOuterAfterInner, 1},
      {"killed after the batch ended", KillAt::AfterBatch, 2},
  };
  // Every child runs before the parent opens a profile: the store's sync worker is a thread, and
  // a process that forks while another of its threads runs may hand the child a held lock.
  std::vector<int> statuses;
  for (const Case& c : cases) {
    // Each child has a folder of its own, so no case sees what another left behind.
    const fs::path folder = _folder / c.name;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PlayerPrefs::Open(folder);
      PlayerPrefs::SetInt("A", 1);
      PlayerPrefs::SetInt("B", 1);
      {
        const PlayerPrefs::Batch outer;
        {
          const PlayerPrefs::Batch inner;
          PlayerPrefs::SetInt("A", 2);
          // _exit leaves at once, without running the test program's own exit handlers in the
          // child. The parent shows the 3 in its message.
          if (PlayerPrefs::GetInt("A") != 2) ::_exit(3);  // reads inside a batch see its writes
          // A is already 2 and B still 1 here, the half-done state that must not be found later.
          if (c.killAt == KillAt::InsideBatch) ::raise(SIGKILL);
          PlayerPrefs::SetInt("B", 2);
        }
        // The inner batch has ended, but its writes belong to the outer one and must be lost with
        // it.
        if (c.killAt == KillAt::InsideOuterAfterInner) ::raise(SIGKILL);
      }
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    statuses.push_back(status);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // A child that left through _exit never reached its kill point, so its profile would prove
    // nothing.
    ASSERT_TRUE(WIFSIGNALED(statuses[i])) << "the child exited with " << WEXITSTATUS(statuses[i]);
    ASSERT_TRUE(PlayerPrefs::Open(_folder / c.name));
    // Both keys are checked against one number: a batch kept by halves would leave 2 and 1, and
    // one of the two lines would fail.
    EXPECT_EQ(PlayerPrefs::GetInt("A"), c.expected);
    EXPECT_EQ(PlayerPrefs::GetInt("B"), c.expected);
    PlayerPrefs::Close();
  }
}

// A log file left by another database would replace the profile's pages when SQLite replays it.
// A checkpoint, on the worker's own connection, copies the log into the file while the game
// goes on writing on its connection.
TEST_F(ProfileStorageTest, ACheckpointCopiesTheLogIntoTheFileWhileTheGameWrites) {
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  const std::string text(3000, 'x');
  // 200 values of 3000 characters make 600,000 bytes, far more than the database file could gain
  // by chance.
  for (int i = 0; i < 200; ++i) PlayerPrefs::SetString("k" + std::to_string(i), text);
  const fs::path file = _folder / "prefs.db";
  const auto before = fs::file_size(file);
  PlayerPrefs::Checkpoint();
  // Waits at most 50 turns of 20 ms, about a second, and stops once the file has grown by the size
  // of the texts. The write in each turn keeps the game's connection busy while the copy goes on.
  for (int i = 0; i < 50 && fs::file_size(file) < before + 200 * text.size(); ++i) {
    PlayerPrefs::SetInt("during", i);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Asked again because the loop also ends when its turns run out.
  EXPECT_GE(fs::file_size(file), before + 200 * text.size()) << "the log was not copied into prefs.db";
  PlayerPrefs::SetInt("after", 1);
  PlayerPrefs::Close();
  // The reopen shows that the last of the 200 rows and a write made after the copy are both kept.
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  EXPECT_EQ(PlayerPrefs::GetString("k199"), text);
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
}

TEST_F(ProfileStorageTest, ALogFromAnotherDatabaseMovesTheProfileAsideAndIsKept) {
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  PlayerPrefs::SetInt("Player's Apple", 1234);
  PlayerPrefs::Checkpoint();
  PlayerPrefs::Close();
  // Taken while the store is closed, so the moved file can be compared with it byte for byte.
  const std::string profileBytes = ReadFile(_folder / "prefs.db");

  // Another database in WAL mode, its log copied while its frames are still unapplied.
  const fs::path other = _folder / "other" / "other.db";
  fs::create_directories(other.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db,
               "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE notes (text);"
               "INSERT INTO notes VALUES ('hello');",
               nullptr, nullptr, nullptr);
  // The copy must come before sqlite3_close: closing the last connection applies the log and
  // removes it. Automatic checkpoints are off above for the same reason. The profile's own log may
  // still be there, hence the overwrite.
  fs::copy_file(other.string() + "-wal", _folder / "prefs.db-wal", fs::copy_options::overwrite_existing);
  const std::string foreignLog = ReadFile(_folder / "prefs.db-wal");
  sqlite3_close(db);
  // A WAL file starts with a 32-byte header, so anything longer has content after it.
  ASSERT_GT(foreignLog.size(), 32u);

  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  const std::vector<fs::path> moved = MovedAside(_folder);
  ASSERT_FALSE(moved.empty()) << "the profile was not moved aside";
  EXPECT_TRUE(ReadFile(moved[0]) == profileBytes) << "the profile is kept as it was";
  EXPECT_TRUE(ReadFile(moved[0].string() + "-wal") == foreignLog) << "the foreign log is moved beside it";
  const std::vector<std::string> notices = PlayerPrefs::TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("Save damaged"), std::string::npos) << notices[0];
  PlayerPrefs::SetInt("Player's Apple", 7);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  EXPECT_EQ(PlayerPrefs::GetInt("Player's Apple"), 7) << "the fresh profile saves";
  // The list must be the same as before, so this launch moved nothing more.
  EXPECT_EQ(MovedAside(_folder), moved) << "its own log is accepted on the next launch";
}

// A profile file, or its log, planted as a link to another file: the other file is never
// written through it.
TEST_F(ProfileStorageTest, ALinkInPlaceOfTheProfileOrItsLogIsNeverFollowed) {
  for (const char* linked : {"prefs.db", "prefs.db-wal"}) {
    SCOPED_TRACE(linked);
    // The previous pass ends with the store open on this folder, so it is closed before the folder
    // is deleted.
    PlayerPrefs::Close();
    fs::remove_all(_folder);
    ASSERT_TRUE(PlayerPrefs::Open(_folder));
    PlayerPrefs::SetInt("Player's Apple", 5);
    PlayerPrefs::Close();
    const fs::path victim = _folder / "victim.txt";
    std::ofstream(victim) << "unrelated file";
    // remove does not mind a missing file, so this works whether or not closing left a log. The
    // name must be free, or create_symlink would fail.
    fs::remove(_folder / linked);
    fs::create_symlink(victim, _folder / linked);

    PlayerPrefs::Open(_folder);
    // Twenty writes with the link in place; the last stores 19, which the reopen below looks for.
    for (int i = 0; i < 20; ++i) PlayerPrefs::SetInt("Player's Apple", i);
    PlayerPrefs::Close();
    EXPECT_EQ(ReadFile(victim), "unrelated file");
    // is_symlink looks at the name itself and does not follow it, so this shows that a real file
    // has taken the link's place.
    EXPECT_FALSE(fs::is_symlink(_folder / "prefs.db"));
    ASSERT_TRUE(PlayerPrefs::Open(_folder));
    EXPECT_EQ(PlayerPrefs::GetInt("Player's Apple"), 19) << "the game plays on a real profile file";
  }
}

// A small tmpfs stands in for a disk that fills; it needs the right to mount (root).
class FullDiskTest : public ProfileStorageTest {
 protected:
  void SetUp() override {
    ProfileStorageTest::SetUp();
    _disk = MakeTempFolder("splinter-disk");
    // At 512 KB the disk fills quickly. A skip here leaves SetUp, but TearDown still runs, so
    // _mounted tells it whether there is anything to unmount.
    if (::mount("tmpfs", _disk.c_str(), "tmpfs", 0, "size=512k") != 0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    }
    _mounted = true;
    // A subfolder, so that the filler lies outside the profile and a test can delete the profile
    // without touching the mount.
    _profile = _disk / "profile";
  }
  void TearDown() override {
    // The order matters: the store lets go of its files, the disk is unmounted, and only then can
    // the folder it was mounted on be removed. MNT_DETACH unmounts even if something still holds a
    // file there.
    PlayerPrefs::Close();
    if (_mounted) ::umount2(_disk.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(_disk, ec);
    ProfileStorageTest::TearDown();
  }
  // Fills the disk to the last byte.
  void Fill() {
    std::FILE* out = std::fopen((_disk / "filler").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // Without a buffer each fwrite goes to the disk, so a short count means it is full; a buffered
    // write would succeed in memory first.
    std::setvbuf(out, nullptr, _IONBF, 0);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), out) == block.size()) {
    }
    // A whole block no longer fits, but part of one may, so the rest is filled byte by byte.
    while (std::fwrite("f", 1, 1, out) == 1) {
    }
    std::fclose(out);
  }
  void Free() { fs::remove(_disk / "filler"); }

  fs::path _disk;
  fs::path _profile;
  bool _mounted = false;
};

TEST_F(FullDiskTest, AProfileOnAFullDiskPlaysItsValuesAndSavesThemOnceSpaceReturns) {
  ASSERT_TRUE(PlayerPrefs::Open(_profile));
  PlayerPrefs::SetInt("Player's Apple", 1000);
  // The value is stored and the store closed while there is still room, so the next open meets a
  // good profile on a full disk.
  PlayerPrefs::Checkpoint();
  PlayerPrefs::Close();
  Fill();

  EXPECT_FALSE(PlayerPrefs::Open(_profile)) << "the profile cannot be written";
  EXPECT_EQ(PlayerPrefs::GetInt("Player's Apple"), 1000) << "the stored apples still read";
  // Taking the notices also empties them, so the check further down sees only what was added
  // since.
  EXPECT_EQ(PlayerPrefs::TakeNotices(), std::vector<std::string>{"Progress not saved: disk full"});
  // 819 writes that the disk cannot take; reads and the later save must end at the last, 1819.
  for (int apple = 1001; apple <= 1819; ++apple) PlayerPrefs::SetInt("Player's Apple", apple);
  PlayerPrefs::Checkpoint();
  EXPECT_TRUE(PlayerPrefs::TakeNotices().empty()) << "said once; still full";

  Free();
  // Space alone changes nothing the test looks for: the notice is expected after this checkpoint,
  // and the values must then be in the file.
  PlayerPrefs::Checkpoint();
  EXPECT_EQ(PlayerPrefs::TakeNotices(), std::vector<std::string>{"Progress is being saved again"});
  EXPECT_TRUE(PlayerPrefs::IsOpen());
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(_profile));
  EXPECT_EQ(PlayerPrefs::GetInt("Player's Apple"), 1819);
}

TEST_F(FullDiskTest, ADiskThatFillsDuringPlayLosesNoWriteAndSaysSoOnce) {
  // The two passes differ in which write meets the full disk first, a single one or a batch, since
  // both must be kept.
  for (const bool batchFirst : {false, true}) {
    SCOPED_TRACE(batchFirst ? "the first refused write is a batch's" : "the first refused write is a single one");
    // Each pass starts with a new profile on a disk with room; the store is closed before its
    // files go.
    PlayerPrefs::Close();
    fs::remove_all(_profile);
    ASSERT_TRUE(PlayerPrefs::Open(_profile));
    PlayerPrefs::SetInt("Player's Apple", 1000);
    PlayerPrefs::SetString("note", "kept");
    Fill();

    if (!batchFirst) PlayerPrefs::SetString("first", "refused, then kept");
    {
      // Both writes must still be there after the reopen, though the disk was already full when
      // the batch began.
      const PlayerPrefs::Batch gift;
      PlayerPrefs::SetInt("Player's Apple", 1100);
      PlayerPrefs::SetString("LastBonusTime", "133000000000000000");
    }
    // Enough new rows that the log must grow past the last free byte.
    for (int i = 0; i < 300; ++i) PlayerPrefs::SetString("row " + std::to_string(i), std::string(200, 'r'));
    PlayerPrefs::DeleteKey("note");
    for (int apple = 1101; apple <= 1819; ++apple) PlayerPrefs::SetInt("Player's Apple", apple);
    EXPECT_FALSE(PlayerPrefs::IsOpen()) << "the disk is full, so writes wait in memory";
    EXPECT_EQ(PlayerPrefs::GetInt("Player's Apple"), 1819);
    // More than a thousand writes came after the disk filled, and the player is told once.
    EXPECT_EQ(PlayerPrefs::TakeNotices(), std::vector<std::string>{"Progress not saved: disk full"});

    Free();
    PlayerPrefs::Checkpoint();
    EXPECT_EQ(PlayerPrefs::TakeNotices(), std::vector<std::string>{"Progress is being saved again"});
    PlayerPrefs::Close();
    // Everything below is read after a reopen, so it must come from the file and not from the
    // memory that held it.
    ASSERT_TRUE(PlayerPrefs::Open(_profile));
    EXPECT_EQ(PlayerPrefs::GetInt("Player's Apple"), 1819);
    EXPECT_EQ(PlayerPrefs::GetString("LastBonusTime"), "133000000000000000");
    EXPECT_EQ(PlayerPrefs::GetString("row 299"), std::string(200, 'r'));
    EXPECT_FALSE(PlayerPrefs::HasKey("note")) << "a delete made while full is saved too";
    if (!batchFirst) {
      EXPECT_EQ(PlayerPrefs::GetString("first"), "refused, then kept");
    }
  }
}

}  // namespace
}  // namespace engine
