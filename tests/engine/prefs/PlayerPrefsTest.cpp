/*
 * Tests the profile store through its public calls on a real folder, and goes round it to the
 * files when a test needs to damage or inspect them. The store is one per process, so the fixture
 * gives each test a new folder, clears waiting notices and closes the store at the end. A usual
 * test opens, writes, reads, closes and opens again, so values are checked both live and from the
 * file. The default logger is captured all the while, so tests can also count the errors logged.
 * One test forks writers and kills them; it does so before it opens a profile itself.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sends everything logged through spdlog's default logger to a string while it lives.
class LogCapture {
 public:
  // The logger in place is kept first, so the destructor can put it back.
  LogCapture() : _previous(spdlog::default_logger()) {
    // The sink keeps a reference to _stream, not a copy. The destructor's body takes the logger
    // out of use before the members, the stream among them, are destroyed.
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(_stream);
    auto logger = std::make_shared<spdlog::logger>("prefs-test", sink);
    // The level comes first on each line, which is how ErrorLines tells errors from the rest.
    logger->set_pattern("%l %v");
    spdlog::set_default_logger(logger);
  }
  ~LogCapture() { spdlog::set_default_logger(_previous); }

  std::string Text() const { return _stream.str(); }
  // Counts lines that start with the word error. A message that spans lines counts once, as the
  // pattern stands only before its first line.
  int ErrorLines() const {
    std::istringstream lines(_stream.str());
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.rfind("error ", 0) == 0;
    return count;
  }
  void Clear() { _stream.str(""); }

 private:
  std::ostringstream _stream;
  std::shared_ptr<spdlog::logger> _previous;
};

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the caller opens it.
void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test gets its own empty profile folder and leaves the store closed.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X's, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "splinter-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _folder = pattern;
    // Notices wait for the screen across a close; an earlier test's must not count here.
    PlayerPrefs::TakeNotices();
  }
  void TearDown() override {
    // The store must let go of its files before the folder is removed.
    PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(_folder, ec);
  }

  fs::path DatabaseFile() const { return _folder / "prefs.db"; }

  // Files beside prefs.db whose names start with the moved-aside prefix.
  std::vector<fs::path> DamagedFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(_folder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("prefs.db.damaged-", 0) == 0) found.push_back(entry.path());
    }
    // The moved database sorts before its own -wal and -shm, whose names only add to it, so
    // element 0 is the database.
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path _folder;
  // A member lives from before SetUp until after TearDown, so what the store logs while opening
  // and closing is captured too.
  LogCapture _log;
};

// intValue decides which setter and getter an entry goes through; stringValue is read only when it
// is empty.
struct Entry {
  std::string key;
  std::optional<int> intValue;  // a string entry when empty
  std::string stringValue;
};

// Keys with quotes, SQL and empty text stand next to plain ones, so quoting faults show.
const std::vector<Entry> kEntries = {
    {"Apple", 12, ""},
    {"Player's Apple", -1, ""},
    {"x'); DROP TABLE prefs;--", INT_MIN, ""},
    {"max", INT_MAX, ""},
    {"zero", 0, ""},
    {"", -123456, ""},
    {"name", std::nullopt, "Knife \"Master\"; it's fine"},
    {"utf8 ключ 🔪", std::nullopt, "Ножи — 刀 🍊"},
    {"empty", std::nullopt, ""},
    {"nul inside", std::nullopt, std::string("a\0b", 3)},
    {"long", std::nullopt, std::string(20000, 'k')},
    {"'; DELETE FROM prefs; SELECT '", std::nullopt, "x'); DROP TABLE prefs;--"},
};

// The defaults 777 and "default" are not among the stored values, so a key that fell back to its
// default cannot pass. The empty string is told from a missing key the same way.
void ExpectEntries(const std::string& when) {
  for (const Entry& entry : kEntries) {
    SCOPED_TRACE(when + ", key '" + entry.key + "'");
    EXPECT_TRUE(PlayerPrefs::HasKey(entry.key));
    if (entry.intValue) {
      EXPECT_EQ(PlayerPrefs::GetInt(entry.key, 777), *entry.intValue);
    } else {
      EXPECT_EQ(PlayerPrefs::GetString(entry.key, "default"), entry.stringValue);
    }
  }
}

TEST_F(PlayerPrefsTest, ValuesRoundTripAndSurviveReopen) {
  ASSERT_TRUE(PlayerPrefs::Open(_folder)) << _log.Text();
  EXPECT_TRUE(PlayerPrefs::IsOpen());
  EXPECT_EQ(PlayerPrefs::DatabasePath(), DatabaseFile());
  // All entries are written before any is read, so one whose text was run as SQL would also harm
  // its neighbours and show there.
  for (const Entry& entry : kEntries) {
    if (entry.intValue) {
      PlayerPrefs::SetInt(entry.key, *entry.intValue);
    } else {
      PlayerPrefs::SetString(entry.key, entry.stringValue);
    }
  }
  ExpectEntries("before reopening");
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::IsOpen());
  // Bytes 18 and 19 of the header are 2 for a file in WAL mode.
  EXPECT_EQ(ReadFile(DatabaseFile()).substr(18, 2), std::string("\2\2", 2)) << "the file is not in WAL mode";
  // The second round must come from the file, since the store was closed in between.
  ASSERT_TRUE(PlayerPrefs::Open(_folder)) << _log.Text();
  ExpectEntries("after reopening");
  EXPECT_EQ(_log.ErrorLines(), 0) << _log.Text();
}

TEST_F(PlayerPrefsTest, AbsentAndMismatchedKeysReturnTheDefault) {
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  PlayerPrefs::SetInt("number", 5);
  PlayerPrefs::SetString("digits", "12");
  // The second write replaces the first along with its type: the integer reads as 3 and the text
  // is gone, not kept beside it.
  PlayerPrefs::SetString("changes type", "text");
  PlayerPrefs::SetInt("changes type", 3);

  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  // A value of the other type counts as absent for a getter: 5 is not turned into text, nor "12"
  // into a number.
  EXPECT_EQ(PlayerPrefs::GetString("number", "fallback"), "fallback");
  EXPECT_EQ(PlayerPrefs::GetInt("digits", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("digits"), "12") << "digits stay text";
  EXPECT_EQ(PlayerPrefs::GetInt("changes type", -1), 3);
  EXPECT_EQ(PlayerPrefs::GetString("changes type", "fallback"), "fallback");
  EXPECT_EQ(PlayerPrefs::GetInt("Number", -1), -1) << "keys are case-sensitive";
}

TEST_F(PlayerPrefsTest, EmptyViewsAreStoredAsEmptyText) {
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  // A default string_view has a null data pointer, which SQLite's text binding stores as NULL and
  // not as empty text. The fallback would come back if the store let that through.
  PlayerPrefs::SetString("blank", std::string_view());
  PlayerPrefs::SetInt(std::string_view(), 4);
  EXPECT_EQ(PlayerPrefs::GetString("blank", "fallback"), "");
  // Written with a null view and read with an empty literal: both must name the same key.
  EXPECT_EQ(PlayerPrefs::GetInt("", -1), 4);
  EXPECT_EQ(_log.ErrorLines(), 0) << _log.Text();
}

TEST_F(PlayerPrefsTest, DeleteKeyRemovesOnlyThatKeyAndDeleteAllEverything) {
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  // The keys share a beginning and two hold a quote, so a delete that matched by prefix or broke
  // on the quote would take a neighbour.
  PlayerPrefs::SetInt("Player's Apple", 1);
  PlayerPrefs::SetInt("Player", 2);
  PlayerPrefs::SetString("Player's Name", "Ada");

  PlayerPrefs::DeleteKey("Player's Apple");
  // Deleting a key that does not exist is no error; the error count at the end covers it.
  PlayerPrefs::DeleteKey("never written");
  EXPECT_FALSE(PlayerPrefs::HasKey("Player's Apple"));
  EXPECT_EQ(PlayerPrefs::GetInt("Player's Apple", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("Player", -1), 2);
  EXPECT_EQ(PlayerPrefs::GetString("Player's Name"), "Ada");

  PlayerPrefs::DeleteAll();
  PlayerPrefs::Close();
  // Reopening shows that the keys are gone from the file as well as from memory.
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  EXPECT_FALSE(PlayerPrefs::HasKey("Player"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Player's Name"));
  PlayerPrefs::SetInt("Player", 9);
  EXPECT_EQ(PlayerPrefs::GetInt("Player"), 9) << "the store keeps working after DeleteAll";
  EXPECT_EQ(_log.ErrorLines(), 0) << _log.Text();
}

// Reads answer from what was read before until something is written: each step's reads follow
// the reads of the step before it, so a read that missed a write shows here.
TEST_F(PlayerPrefsTest, EveryReadSeesEveryWriteBeforeIt) {
  // The steps run in order on one open store and each builds on the last. number and text describe
  // what key k must read as after the step; both are empty when the key is absent.
  const struct Step {
    const char* what;
    std::function<void()> act;
    std::optional<int> number;  // GetInt("k", -1) reads this, or -1 when empty
    std::optional<std::string> text;
  } steps[] = {
      {"nothing written", [] {}, std::nullopt, std::nullopt},
      {"an integer", [] { PlayerPrefs::SetInt("k", 5); }, 5, std::nullopt},
      {"another integer", [] { PlayerPrefs::SetInt("k", 6); }, 6, std::nullopt},
      {"text in its place", [] { PlayerPrefs::SetString("k", std::string("a\0b", 3)); }, std::nullopt,
       std::string("a\0b", 3)},
      {"another key", [] { PlayerPrefs::SetInt("other", 1); }, std::nullopt, std::string("a\0b", 3)},
      {"deleted", [] { PlayerPrefs::DeleteKey("k"); }, std::nullopt, std::nullopt},
      {"a batch",
       [] {
         // The batch ends with the lambda, so the check inside it reads an unfinished batch and
         // the loop below reads a finished one.
         PlayerPrefs::Batch batch;
         PlayerPrefs::SetInt("k", 7);
         EXPECT_EQ(PlayerPrefs::GetInt("k", -1), 7) << "inside the batch";
         PlayerPrefs::SetInt("k", 8);
       },
       8, std::nullopt},
      {"reopened",
       [this] {
         // Whatever was remembered before must not hide the file's contents, so 8 is expected
         // again after a real close.
         PlayerPrefs::Close();
         PlayerPrefs::Open(_folder);
       },
       8, std::nullopt},
      {"everything deleted", [] { PlayerPrefs::DeleteAll(); }, std::nullopt, std::nullopt},
  };
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  for (const Step& step : steps) {
    step.act();
    // Reading twice covers both ways to an answer: the first read after a write, and the repeat
    // that may use what the first one found.
    for (int read = 0; read < 2; ++read) {
      SCOPED_TRACE(std::string(step.what) + ", read " + std::to_string(read + 1));
      EXPECT_EQ(PlayerPrefs::GetInt("k", -1), step.number.value_or(-1));
      EXPECT_EQ(PlayerPrefs::GetString("k", "none"), step.text.value_or("none"));
      // The key exists exactly when the step left a number or a text, so a remembered absence
      // would show here too.
      EXPECT_EQ(PlayerPrefs::HasKey("k"), step.number || step.text);
    }
  }
  EXPECT_EQ(_log.ErrorLines(), 0) << _log.Text();
}

TEST_F(PlayerPrefsTest, WithoutAUsableFileTheStoreWorksInMemoryAndSaysSoOnce) {
  // Each setUp leaves the store without a file in its own way; the checks after it are the same
  // for all.
  struct Case {
    const char* name;
    std::function<void()> setUp;
  };
  const fs::path notAFolder = _folder / "a file";
  const Case cases[] = {
      {"never opened", [] { PlayerPrefs::Close(); }},
      {"profile folder is a file",
       [&] {
         // The folder's path is taken by a plain file, so no profile folder can be made there.
         WriteFile(notAFolder, "x");
         EXPECT_FALSE(PlayerPrefs::Open(notAFolder));
       }},
      {"no profile folder (no home)", [] { EXPECT_FALSE(PlayerPrefs::Open(fs::path())); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count of error lines below must be this case's alone.
    _log.Clear();
    c.setUp();
    PlayerPrefs::SetInt("Apple", 41);
    PlayerPrefs::SetString("name", "Ada");
    EXPECT_EQ(PlayerPrefs::GetInt("Apple"), 41);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ada");
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::DatabasePath(), fs::path());
    // One error line in spite of two writes and several reads: the store reports the missing file
    // once, not at each use.
    EXPECT_EQ(_log.ErrorLines(), 1) << _log.Text();
    EXPECT_NE(_log.Text().find("in memory"), std::string::npos) << _log.Text();
    // Closing ends this case's memory store, so the next one starts without its values and reports
    // afresh.
    PlayerPrefs::Close();
  }
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  EXPECT_FALSE(PlayerPrefs::HasKey("Apple")) << "in-memory values never reach a profile file";
}

TEST_F(PlayerPrefsTest, DefaultProfileFolderFollowsXdgDataHome) {
  struct Case {
    const char* xdg;  // null: unset
    fs::path expected;
  };
  const char* xdgBefore = std::getenv("XDG_DATA_HOME");
  // The value is copied because the pointer from getenv may no longer hold after the setenv calls
  // below.
  const std::optional<std::string> savedXdg = xdgBefore ? std::optional<std::string>(xdgBefore) : std::nullopt;
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  // A fixed home makes the fallback paths predictable on every machine.
  setenv("HOME", "/home/ada", 1);
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/splinter"},
      {nullptr, "/home/ada/.local/share/splinter"},
      {"", "/home/ada/.local/share/splinter"},
      {"relative/xdg", "/home/ada/.local/share/splinter"},
  };
  // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all lead to
  // .local/share under the home folder.
  for (const Case& c : cases) {
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(PlayerPrefs::DefaultProfileFolder("splinter"), c.expected)
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
  }
  setenv("HOME", savedHome.c_str(), 1);
  // The environment belongs to the whole process, so later tests must find it as it was; an unset
  // variable is unset again, not left empty.
  if (savedXdg) {
    setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

// Large enough that the writer is still busy when it is killed; the test fails if all of them were
// acknowledged.
constexpr int kBurstWrites = 20000;

// Even numbers are integers and odd ones text, as in "int 4" and "str 5". Key and value both
// follow from i alone, so the parent can work out what the child wrote.
std::string BurstKey(int i) { return (i % 2 ? "str " : "int ") + std::to_string(i); }
// Runs from -1000000 at 0 to 157372081 at 19999, so it fits an int. It is never -1, the default
// used when reading back.
int BurstInt(int i) { return i * 7919 - 1000000; }
std::string BurstString(int i) { return "value '" + std::to_string(i) + "';"; }

// Runs in the forked child: writes the burst and acknowledges each write once it has returned.
[[noreturn]] void WriteBurst(const fs::path& folder, int ackFd) {
  // Exit codes 3 and 4 tell a failed open from a failed acknowledgement. Both end the child
  // normally, which the parent reports as not killed.
  if (!PlayerPrefs::Open(folder)) _exit(3);
  for (int i = 0; i < kBurstWrites; ++i) {
    if (i % 2) {
      PlayerPrefs::SetString(BurstKey(i), BurstString(i));
    } else {
      PlayerPrefs::SetInt(BurstKey(i), BurstInt(i));
    }
    // Sent only after the setter has returned, so each number the parent reads stands for a write
    // the store had finished with.
    if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
  }
  _exit(0);
}

// Forks a writer, kills it with SIGKILL once killAfter writes are acknowledged, and returns how
// many writes were acknowledged in all (acks already in the pipe count too).
int KillWriterMidBurst(const fs::path& folder, int killAfter) {
  int fds[2];
  // The caller demands at least killAfter acknowledgements, so -1 fails its test.
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (child == 0) {
    close(fds[0]);
    // WriteBurst never returns, so the child cannot run on into the parent's half of the function.
    WriteBurst(folder, fds[1]);
  }
  // The parent must give up its own writing end, or the pipe would never report its end and the
  // second loop below would wait forever.
  close(fds[1]);
  int acked = 0;
  // Stops at killAfter, or sooner if the writer ends and the pipe closes.
  for (int i; acked < killAfter && read(fds[0], &i, sizeof i) == sizeof i;) ++acked;
  kill(child, SIGKILL);
  // Collects acknowledgements already in the pipe and ends once the dead child's end is closed.
  // With killAfter 300 the total may well be higher, and those writes must survive too.
  for (int i; read(fds[0], &i, sizeof i) == sizeof i;) ++acked;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer was not killed mid-burst; status " << status;
  return acked;
}

TEST_F(PlayerPrefsTest, EveryAcknowledgedWriteSurvivesSigkill) {
  // One kill comes right after the first write, the others deeper into the burst.
  const int kills[] = {1, 300, 2500};
  // Every writer is forked before this process opens a profile: the store's sync worker is a
  // thread, and a fork while another thread runs may hand the child a held lock.
  std::vector<int> ackedAfter;
  for (const int killAfter : kills) {
    ackedAfter.push_back(KillWriterMidBurst(_folder / ("kill-" + std::to_string(killAfter)), killAfter));
  }
  for (size_t k = 0; k < std::size(kills); ++k) {
    const int killAfter = kills[k];
    const int acked = ackedAfter[k];
    SCOPED_TRACE("killed after " + std::to_string(killAfter) + " acknowledgements");
    const fs::path folder = _folder / ("kill-" + std::to_string(killAfter));
    PlayerPrefs::Close();
    // Fewer means that the writer stopped by itself before it was killed.
    ASSERT_GE(acked, killAfter);
    ASSERT_LT(acked, kBurstWrites);

    _log.Clear();
    ASSERT_TRUE(PlayerPrefs::Open(folder)) << _log.Text();
    EXPECT_EQ(_log.ErrorLines(), 0) << _log.Text();
    EXPECT_TRUE(fs::exists(folder / "prefs.db"));
    int missing = 0;
    // Only acknowledged writes are checked. One that was finished but not yet acknowledged may or
    // may not be there.
    for (int i = 0; i < acked; ++i) {
      const bool kept = i % 2 ? PlayerPrefs::GetString(BurstKey(i)) == BurstString(i)
                              : PlayerPrefs::GetInt(BurstKey(i), -1) == BurstInt(i);
      // Names the first five lost writes and only counts the rest, so a bad run does not flood the
      // output.
      if (!kept && ++missing <= 5) {
        ADD_FAILURE() << "acknowledged write " << i << " of " << acked << " is lost";
      }
    }
    EXPECT_EQ(missing, 0) << "of " << acked << " acknowledged writes";
    // A killed writer leaves an unfinished log, which opening must recover from and not take for
    // damage.
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    }
  }
}

// Builds a healthy multi-page profile in a folder of its own and returns the bytes of its file.
std::string HealthyDatabaseBytes(const fs::path& folder) {
  EXPECT_TRUE(PlayerPrefs::Open(folder));
  // 400 values of 100 characters come to at least 40,000 bytes, so the file has pages to cut off
  // and overwrite.
  for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key " + std::to_string(i), std::string(100, 'v'));
  PlayerPrefs::Close();
  // Everything into the file itself, so its bytes hold every page.
  sqlite3* db = nullptr;
  sqlite3_open((folder / "prefs.db").c_str(), &db);
  // TRUNCATE copies the whole log into the database and empties it; without this the file alone
  // might lack recent pages.
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ReadFile(folder / "prefs.db");
}

// The file with some bytes replaced, to damage one structure and leave the rest readable.
std::string Patched(std::string bytes, size_t offset, const std::string& replacement) {
  // As many bytes go out as come in, so the file keeps its length and everything after the patch
  // stays where it was.
  bytes.replace(offset, replacement.size(), replacement);
  return bytes;
}

// A real SQLite file whose prefs table has columns the store cannot use.
std::string ForeignSchemaBytes(const fs::path& folder) {
  // sqlite3_open creates a missing file but not a missing folder.
  fs::create_directories(folder);
  sqlite3* db = nullptr;
  sqlite3_open((folder / "prefs.db").c_str(), &db);
  // The row reuses the name key 0, so the check that the fresh profile starts empty means
  // something here too.
  sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('key 0', 'x');", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  return ReadFile(folder / "prefs.db");
}

TEST_F(PlayerPrefsTest, DamagedFileIsMovedAsideAndAFreshProfileStarts) {
  const std::string healthy = HealthyDatabaseBytes(_folder / "healthy");
  // The page overwritten below starts at 2 * 4096 = 8192, so the file must reach past that point.
  ASSERT_GT(healthy.size(), 8192u);
  struct Case {
    const char* name;
    std::string bytes;
    bool withWal;  // a stale -wal lies beside the file and must move with it
  };
  // The damage goes from crude to subtle. SQLite's header is 100 bytes, so 60 cuts it short; the
  // four bytes at offset 36 are its count of free pages, set to 3. The last case is a sound
  // database with the wrong columns.
  const Case cases[] = {
      {"garbage bytes", std::string(5000, '\x5a') + "not a database at all", true},
      {"truncated to half", healthy.substr(0, healthy.size() / 2), true},
      {"truncated inside the header", healthy.substr(0, 60), false},
      {"a tree page overwritten", Patched(healthy, 2 * 4096, std::string(4096, '\x5a')), false},
      {"free-list count wrong in the header", Patched(healthy, 36, std::string("\0\0\0\3", 4)), true},
      {"foreign schema", ForeignSchemaBytes(_folder / "foreign"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::Close();
    // Files moved aside in the previous case would otherwise be taken for this one's.
    for (const fs::path& old : DamagedFiles()) fs::remove(old);
    // The last case's fresh profile leaves its log; only the cases that want one have one.
    fs::remove(DatabaseFile().string() + "-wal");
    WriteFile(DatabaseFile(), c.bytes);
    // The text names the case, so a log left from another case cannot match.
    const std::string staleWal = "stale wal of " + std::string(c.name);
    if (c.withWal) WriteFile(DatabaseFile().string() + "-wal", staleWal);
    _log.Clear();

    // Opening succeeds in spite of the damage, because a new profile takes the old one's place.
    ASSERT_TRUE(PlayerPrefs::Open(_folder)) << _log.Text();
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_FALSE(PlayerPrefs::HasKey("key 0")) << "the fresh profile starts empty";
    PlayerPrefs::SetInt("after", 5);

    const std::vector<fs::path> damaged = DamagedFiles();
    ASSERT_FALSE(damaged.empty()) << "nothing was moved aside; log: " << _log.Text();
    const fs::path& moved = damaged[0];
    // The damaged file must be kept byte for byte, so that whatever can still be read from it is
    // not lost.
    EXPECT_TRUE(ReadFile(moved) == c.bytes) << "the moved file keeps the damaged bytes";
    if (c.withWal) {
      EXPECT_EQ(ReadFile(moved.string() + "-wal"), staleWal);
    }
    // Nothing but the database and its two companions may be moved, and all under the same new
    // name.
    for (const fs::path& file : damaged) {
      const std::string name = file.string();
      EXPECT_TRUE(file == moved || name == moved.string() + "-wal" || name == moved.string() + "-shm")
          << "unexpected file moved aside: " << file;
    }
    // One error line in the log and one notice for the player, however many files were moved.
    EXPECT_EQ(_log.ErrorLines(), 1) << _log.Text();
    const std::vector<std::string> notices = PlayerPrefs::TakeNotices();
    ASSERT_EQ(notices.size(), 1u) << "the player is told once";
    EXPECT_NE(notices[0].find("Save damaged"), std::string::npos) << notices[0];
    EXPECT_NE(_log.Text().find(moved.string()), std::string::npos)
        << "the log names " << moved << "; got: " << _log.Text();

    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(_folder));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 5) << "the fresh profile is a real file";
    // The same list as before the reopen: the fresh profile is not itself taken for a damaged one.
    EXPECT_EQ(DamagedFiles(), damaged) << "a healthy reopen moves nothing";
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The log is started when the profile opens, so the first write of a launch costs no more than
// any other inside a frame.
TEST_F(PlayerPrefsTest, TheLogIsStartedAtOpenBeforeTheFirstWrite) {
  // The first launch creates the profile and the second opens an existing one; the log must be
  // ready in both.
  for (int launch = 0; launch < 2; ++launch) {
    ASSERT_TRUE(PlayerPrefs::Open(_folder));
    std::error_code ec;
    EXPECT_GE(fs::file_size(_folder / "prefs.db-wal", ec), 32u) << "launch " << launch << ": the log has its header";
    // The first launch finds no value and the second finds the 5 written in the first, so starting
    // the log neither adds nor loses one.
    EXPECT_EQ(PlayerPrefs::GetInt("Apple", -1), launch == 0 ? -1 : 5) << "the opening write changes nothing";
    PlayerPrefs::SetInt("Apple", 5);
    PlayerPrefs::Close();
  }
}

// Within one process a second Open of the same profile is the same game reopening it; the lock
// only stops other processes.
TEST_F(PlayerPrefsTest, ReopeningInTheSameProcessIsNotInUse) {
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  // There is no Close in between: the second call must not be stopped by the lock that the first
  // one took.
  ASSERT_TRUE(PlayerPrefs::Open(_folder));
  EXPECT_FALSE(PlayerPrefs::InUse());
}

}  // namespace
}  // namespace engine
