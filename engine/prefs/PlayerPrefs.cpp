#include "engine/prefs/PlayerPrefs.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/platform/BackgroundTask.h"
#include "engine/platform/Storage.h"
#include "engine/platform/UserFolders.h"
#include "engine/prefs/ProfileFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using profile::Attempt;
using profile::Connection;
using profile::Verdict;

constexpr const char* kFileName = "prefs.db";
// A log this long (in pages) is checkpointed after the commit that made it so; a shorter one is
// left for later, at a scene load once it holds some.
constexpr int kCheckpointPages = 1000;
constexpr int kSceneCheckpointPages = 100;
constexpr std::chrono::seconds kRetryInterval{1};

// Values of the type column.
constexpr int kTypeInt = 1;
constexpr int kTypeString = 2;

// One write, as the caller asked for it, so it can be applied again to another store.
struct Write {
  enum class Kind { Int, String, Delete, DeleteAll } kind;
  std::string key;
  int number = 0;
  std::string text;
};

// What reads and writes go to: the profile file, or a store in memory.
struct Store {
  Connection live;
  fs::path file;             // empty while the store lives in memory
  bool unavailable = false;  // even the in-memory store failed; calls return defaults
};

// Writes the file refused (a full disk, a read-only profile) are kept in memory, beside a copy
// of what the file held, and written to the file in one transaction as soon as it takes them.
struct Held {
  fs::path file;          // empty: nothing to save back
  bool copied = false;    // the memory store started as a full copy of the file
  bool clearAll = false;  // DeleteAll ran while held
  std::set<std::string> dirty;
  std::chrono::steady_clock::time_point nextTry;
};

Store store;
std::optional<Held> held;

// What the store held for a key when it was last read: a value read again (some are read every
// frame) costs no query and no lock of the file. Emptied by every write and every change of store.
struct Found {
  bool row = false;
  int type = 0;        // the type column
  int columnType = 0;  // SQLite's type of the value column
  sqlite3_int64 number = 0;
  std::string text;
};
std::map<std::string, Found, std::less<>> reads;
int batchDepth = 0;
std::vector<Write> batchWrites;  // the open batch's writes, to hold them when its commit fails
int logPages = 0;
// A checkpoint waits on the worker; more commits meanwhile need no second one.
std::atomic<bool> checkpointQueued{false};
std::vector<std::string> notices;

constexpr const char* kDamagedNotice = "Save damaged: new game started";
constexpr const char* kReadOnlyNotice = "Progress not saved: read-only";
constexpr const char* kDiskFullNotice = "Progress not saved: disk full";
constexpr const char* kNotSavingNotice = "Progress not saved: can't write";
constexpr const char* kSavingAgainNotice = "Progress is being saved again";

// The profile's lock: an flock on the profile folder itself, held from Open to Close. Nobody
// tidies a folder away while a game runs in it, and the kernel drops the lock when the process
// dies in any way, so a killed game never leaves it behind.
int lockFd = -1;
bool inUse = false;

void Unlock() {
  if (lockFd >= 0) ::close(lockFd);  // closing the descriptor releases the flock
  lockFd = -1;
}

// False when another process holds the profile.
bool LockProfile(const fs::path& folder) {
  Unlock();
  lockFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockFd < 0) {
    spdlog::warn("PlayerPrefs: cannot open the profile folder {} to lock it: {}", folder.string(),
                 std::strerror(errno));
    return true;
  }
  if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) return true;
  const bool locked = errno == EWOULDBLOCK;
  if (!locked) spdlog::warn("PlayerPrefs: cannot lock {}: {}", folder.string(), std::strerror(errno));
  Unlock();
  return !locked;
}

void Notice(const char* text) { notices.emplace_back(text); }

int OnCommit(void*, sqlite3*, const char*, int pages) {
  logPages = pages;
  return SQLITE_OK;
}

void Live(Connection connection, const fs::path& file) {
  reads.clear();
  store.live = connection;
  store.file = file;
  logPages = 0;
  checkpointQueued = false;
  if (!file.empty()) sqlite3_wal_hook(store.live.db, &OnCommit, nullptr);
  Storage::Track(file);
}

void CloseStore() {
  reads.clear();
  Storage::Track({});
  // No checkpoint on the way out: it would sync twice while the game closes.
  profile::Close(store.live);
  store = Store{};
  held.reset();
  batchWrites.clear();
}

void OpenInMemory() {
  CloseStore();
  if (!profile::OpenCopy(nullptr, store.live)) {
    spdlog::error("PlayerPrefs: the in-memory store failed too; preferences read as defaults");
    store.unavailable = true;
  }
}

// Keeps the game running on a throwaway store when no profile file can be used.
bool FallBackToMemory(std::string_view reason) {
  spdlog::error("PlayerPrefs: {}; keeping preferences in memory, nothing will be saved", reason);
  OpenInMemory();
  return false;
}

// A profile that can be read but not written (a read-only file or folder, a full disk): the game
// goes on with a copy of it in memory, so the player still sees what they have, and saves to it
// again once it takes writes.
void HoldFromCopy(const fs::path& file, const Attempt& attempt, bool readOnly) {
  CloseStore();
  // A log file that cannot be opened in a read-only folder (none after a clean exit) leaves the
  // database file alone holding everything; "immutable" reads just that.
  std::error_code ec;
  const bool noLog = fs::file_size(file.string() + "-wal", ec) == 0 || ec;
  const bool copied = profile::OpenCopy(profile::FileUri(file, "?mode=ro"), store.live) ||
                      (noLog && profile::OpenCopy(profile::FileUri(file, "?immutable=1"), store.live));
  if (!store.live.db) store.unavailable = true;
  held = Held{file, copied, false, {}, std::chrono::steady_clock::now() + kRetryInterval};
  spdlog::error("PlayerPrefs: {} cannot be written ({}); {}", file.string(), attempt.reason,
                copied ? "playing on a copy in memory until it can be" : "nor copied; keeping preferences in memory");
  Notice(readOnly ? kReadOnlyNotice : attempt.diskFull ? kDiskFullNotice : kNotSavingNotice);
}

bool ApplyTo(const Connection& connection, const Write& write);

void MarkDirty(const Write& write) {
  if (write.kind == Write::Kind::DeleteAll) {
    held->clearAll = true;
    held->dirty.clear();
  } else {
    held->dirty.insert(write.key);
  }
}

// The file refused a write: from here on the store is a copy in memory of what the file has
// committed, plus `pending`, the writes it refused.
void Hold(const std::vector<Write>& pending) {
  reads.clear();
  const fs::path file = store.file;
  const bool diskFull = (sqlite3_errcode(store.live.db) & 0xff) == SQLITE_FULL;
  if (!sqlite3_get_autocommit(store.live.db)) profile::Run(store.live.db, "ROLLBACK");
  Connection copy;
  const bool copied = profile::OpenCopy(store.live.db, copy);
  Storage::Track({});
  profile::Close(store.live);
  store.live = copy;
  store.file.clear();
  store.unavailable = copy.db == nullptr;
  held = Held{file, copied, false, {}, std::chrono::steady_clock::now() + kRetryInterval};
  for (const Write& write : pending) {
    if (store.live.db) ApplyTo(store.live, write);
    MarkDirty(write);
  }
  spdlog::error("PlayerPrefs: {} stopped taking writes; keeping them in memory and trying again", file.string());
  Notice(diskFull ? kDiskFullNotice : kNotSavingNotice);
}

// Copies one key's row (or its absence) from the memory store into `to`.
bool CopyRow(const std::string& key, const Connection& to) {
  sqlite3_stmt* get = store.live.get;
  sqlite3_bind_text64(get, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  const int found = sqlite3_step(get);
  sqlite3_stmt* write = found == SQLITE_ROW ? to.set : to.remove;
  sqlite3_bind_text64(write, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (found == SQLITE_ROW) {
    sqlite3_bind_value(write, 2, sqlite3_column_value(get, 0));
    sqlite3_bind_value(write, 3, sqlite3_column_value(get, 1));
  }
  const bool ok = (found == SQLITE_ROW || found == SQLITE_DONE) && sqlite3_step(write) == SQLITE_DONE;
  for (sqlite3_stmt* stmt : {get, write}) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  return ok;
}

std::vector<std::string> AllKeys() {
  std::vector<std::string> keys;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(store.live.db, "SELECT key FROM prefs", -1, &stmt, nullptr);
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
    keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
  }
  sqlite3_finalize(stmt);
  return keys;
}

// Writes what is held to the file in one transaction; back on the file when it took them. Only
// a full copy is written back, so what the file holds is never replaced by less.
void TryToSave(bool now) {
  if (!held || held->file.empty() || !held->copied || !store.live.db || batchDepth > 0) return;
  const auto clock = std::chrono::steady_clock::now();
  if (!now && clock < held->nextTry) return;
  held->nextTry = clock + kRetryInterval;
  Connection file;
  bool ok = profile::OpenFile(held->file, file).verdict == Verdict::Usable &&
            profile::Run(file.db, "BEGIN IMMEDIATE") == SQLITE_OK;
  if (ok && held->clearAll) ok = profile::Run(file.db, "DELETE FROM prefs") == SQLITE_OK;
  const std::vector<std::string> keys =
      held->clearAll ? AllKeys() : std::vector<std::string>(held->dirty.begin(), held->dirty.end());
  for (const std::string& key : keys) ok = ok && CopyRow(key, file);
  ok = ok && profile::Run(file.db, "COMMIT") == SQLITE_OK;
  if (!ok) {
    if (file.db && !sqlite3_get_autocommit(file.db)) profile::Run(file.db, "ROLLBACK");
    profile::Close(file);
    return;
  }
  const fs::path path = held->file;
  profile::Close(store.live);
  held.reset();
  Live(file, path);
  Storage::Written();
  spdlog::info("PlayerPrefs: {} takes writes again; everything kept in memory is saved", path.string());
  Notice(kSavingAgainNotice);
}

// Every call goes through here, so a game that never opened a profile still works.
bool Ready() {
  if (!store.live.db && !store.unavailable) FallBackToMemory("used while no profile is open");
  return store.live.db != nullptr;
}

// Binds the key as parameter 1 and resets the cached statement on the way out, so it is ready
// for the next call and holds no pointer into the caller's strings.
class BoundStatement {
 public:
  BoundStatement(sqlite3_stmt* stmt, std::string_view key) : _stmt(stmt) { BindText(1, key); }
  ~BoundStatement() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
  }
  BoundStatement(const BoundStatement&) = delete;
  BoundStatement& operator=(const BoundStatement&) = delete;

  // An empty view may carry a null pointer, which SQLite would bind as NULL.
  void BindText(int index, std::string_view text) {
    sqlite3_bind_text64(_stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  void BindInt(int index, int value) { sqlite3_bind_int(_stmt, index, value); }
  bool Step() { return sqlite3_step(_stmt) == SQLITE_DONE; }
  sqlite3_stmt* Raw() const { return _stmt; }

 private:
  sqlite3_stmt* _stmt;
};

// The key's row as the store holds it; a failed read is not kept.
const Found& Lookup(std::string_view key) {
  if (const auto it = reads.find(key); it != reads.end()) return it->second;
  static const Found kNone;
  BoundStatement get(store.live.get, key);
  const int rc = sqlite3_step(get.Raw());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    spdlog::error("PlayerPrefs: cannot read '{}': {}", key, sqlite3_errmsg(store.live.db));
    return kNone;
  }
  Found found;
  if (rc == SQLITE_ROW) {
    found.row = true;
    found.type = sqlite3_column_int(get.Raw(), 0);
    found.columnType = sqlite3_column_type(get.Raw(), 1);
    if (found.columnType == SQLITE_INTEGER) found.number = sqlite3_column_int64(get.Raw(), 1);
    if (found.columnType == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get.Raw(), 1));
      found.text.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(get.Raw(), 1)));
    }
  }
  return reads.emplace(std::string(key), std::move(found)).first->second;
}

bool ApplyTo(const Connection& connection, const Write& write) {
  if (write.kind == Write::Kind::DeleteAll) {
    const bool ok = sqlite3_step(connection.removeAll) == SQLITE_DONE;
    sqlite3_reset(connection.removeAll);
    return ok;
  }
  BoundStatement stmt(write.kind == Write::Kind::Delete ? connection.remove : connection.set, write.key);
  if (write.kind == Write::Kind::Int) {
    stmt.BindInt(2, kTypeInt);
    stmt.BindInt(3, write.number);
  } else if (write.kind == Write::Kind::String) {
    stmt.BindInt(2, kTypeString);
    stmt.BindText(3, write.text);
  }
  return stmt.Step();
}

void Committed() {
  Storage::Written();
  if (logPages >= kCheckpointPages) PlayerPrefs::Checkpoint();
}

void Apply(Write write) {
  reads.clear();
  if (!Ready()) return;
  const bool ok = ApplyTo(store.live, write);
  if (!ok) spdlog::error("PlayerPrefs: cannot save '{}': {}", write.key, sqlite3_errmsg(store.live.db));
  if (batchDepth > 0) batchWrites.push_back(write);
  if (held) {
    MarkDirty(write);
    TryToSave(false);
  } else if (!ok && !store.file.empty()) {
    Hold(batchDepth > 0 ? batchWrites : std::vector<Write>{write});
  } else if (batchDepth == 0) {
    Committed();
  }
}

}  // namespace

PlayerPrefs::Batch::Batch() {
  if (batchDepth++ > 0 || !Ready()) return;
  batchWrites.clear();
  if (!held && profile::Run(store.live.db, "BEGIN IMMEDIATE") != SQLITE_OK) {
    spdlog::error("PlayerPrefs: cannot start a transaction: {}", sqlite3_errmsg(store.live.db));
    if (!store.file.empty()) Hold({});
  }
}

PlayerPrefs::Batch::~Batch() {
  // A batch that outlived its store (closed meanwhile) has nothing left to commit.
  if (batchDepth == 0 || --batchDepth > 0 || !store.live.db) return;
  reads.clear();  // the batch may end in a rollback
  std::vector<Write> writes = std::move(batchWrites);
  batchWrites.clear();
  if (held) {
    TryToSave(false);
    return;
  }
  if (sqlite3_get_autocommit(store.live.db)) {
    // No transaction to end (the store changed under the batch): its writes each committed.
    if (!writes.empty()) Committed();
    return;
  }
  if (profile::Run(store.live.db, "COMMIT") == SQLITE_OK) {
    Committed();
    return;
  }
  spdlog::error("PlayerPrefs: cannot commit: {}", sqlite3_errmsg(store.live.db));
  if (!store.file.empty()) {
    Hold(writes);
  } else {
    profile::Run(store.live.db, "ROLLBACK");
  }
}

bool PlayerPrefs::Open(const fs::path& profileFolder) {
  CloseStore();
  Unlock();
  inUse = false;
  if (profileFolder.empty())
    return FallBackToMemory("no profile folder: HOME is unset and the user has no home folder");
  std::error_code ec;
  fs::create_directories(profileFolder, ec);
  if (ec) {
    return FallBackToMemory(fmt::format("cannot create profile folder {}: {}", profileFolder.string(), ec.message()));
  }
  if (!LockProfile(profileFolder)) {
    inUse = true;
    spdlog::error("PlayerPrefs: profile {} in use by another running game", profileFolder.string());
    return false;
  }
  const fs::path file = profileFolder / kFileName;
  Connection connection;
  Attempt attempt = profile::OpenFile(file, connection);
  const bool readable = fs::is_regular_file(fs::symlink_status(file, ec)) && ::access(file.c_str(), R_OK) == 0;
  if (attempt.verdict == Verdict::ReadOnly || (attempt.verdict == Verdict::Unavailable && readable)) {
    profile::Close(connection);
    HoldFromCopy(file, attempt, attempt.verdict == Verdict::ReadOnly || ::access(profileFolder.c_str(), W_OK) != 0);
    return false;
  }
  if (attempt.verdict == Verdict::Damaged) {
    profile::Close(connection);
    std::string error;
    const std::optional<fs::path> moved = profile::MoveAside(file, error);
    if (!moved) {
      return FallBackToMemory(
          fmt::format("{} is damaged ({}) and could not be moved aside: {}", file.string(), attempt.reason, error));
    }
    spdlog::error("PlayerPrefs: {} is damaged ({}); moved it to {} and started a fresh profile", file.string(),
                  attempt.reason, moved->string());
    Notice(kDamagedNotice);
    attempt = profile::OpenFile(file, connection);
  }
  if (attempt.verdict != Verdict::Usable) {
    profile::Close(connection);
    return FallBackToMemory(fmt::format("cannot use {} ({})", file.string(), attempt.reason));
  }
  Live(connection, file);
  return true;
}

void PlayerPrefs::Close() {
  TryToSave(true);
  CloseStore();
  Unlock();
}

bool PlayerPrefs::InUse() { return inUse; }

void PlayerPrefs::Checkpoint() {
  if (held) TryToSave(true);
  if (!store.live.db || store.file.empty() || batchDepth > 0 || logPages < kSceneCheckpointPages) return;
  logPages = 0;
  // The checkpoint's syncs wait for the disk: on the desktop a connection of the worker's own
  // does it. The browser has no thread to spare, and its files sync nothing.
  if (BackgroundTask::Threaded()) {
    if (checkpointQueued.exchange(true)) return;
    Storage::OnWorker([file = store.file] {
      profile::Checkpoint(file);
      checkpointQueued = false;
    });
  } else {
    profile::Checkpoint(store.live.db);
  }
}

bool PlayerPrefs::IsOpen() { return store.live.db && !store.file.empty(); }

std::vector<std::string> PlayerPrefs::TakeNotices() { return std::exchange(notices, {}); }

fs::path PlayerPrefs::DatabasePath() { return store.file; }

fs::path PlayerPrefs::DefaultProfileFolder(std::string_view appName) {
  return UserFolders::For(UserFolders::Kind::Data, appName);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  if (!Ready()) return defaultValue;
  const Found& found = Lookup(key);
  if (!found.row || found.type != kTypeInt || found.columnType != SQLITE_INTEGER) return defaultValue;
  const sqlite3_int64 value = found.number;
  using Limits = std::numeric_limits<int>;
  return value < Limits::min() || value > Limits::max() ? defaultValue : static_cast<int>(value);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Apply({Write::Kind::Int, std::string(key), value, {}}); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  if (!Ready()) return std::string(defaultValue);
  const Found& found = Lookup(key);
  if (!found.row || found.type != kTypeString || found.columnType != SQLITE_TEXT) return std::string(defaultValue);
  return found.text;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Apply({Write::Kind::String, std::string(key), 0, std::string(value)});
}

bool PlayerPrefs::HasKey(std::string_view key) {
  if (!Ready()) return false;
  return Lookup(key).row;
}

void PlayerPrefs::DeleteKey(std::string_view key) { Apply({Write::Kind::Delete, std::string(key), 0, {}}); }

void PlayerPrefs::DeleteAll() { Apply({Write::Kind::DeleteAll, {}, 0, {}}); }

PlayerPrefs::Entries PlayerPrefs::All() {
  Entries out;
  if (!Ready()) return out;
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(store.live.db, "SELECT key, type, value FROM prefs ORDER BY key", -1, &all, nullptr) !=
      SQLITE_OK) {
    spdlog::error("PlayerPrefs: cannot list the keys: {}", sqlite3_errmsg(store.live.db));
    return out;
  }
  while (sqlite3_step(all) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
    std::string name(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(all, 0)));
    const int type = sqlite3_column_int(all, 1);
    const sqlite3_int64 number = sqlite3_column_int64(all, 2);
    using Limits = std::numeric_limits<int>;
    if (type == kTypeInt && sqlite3_column_type(all, 2) == SQLITE_INTEGER && number >= Limits::min() &&
        number <= Limits::max()) {
      out.ints.emplace_back(std::move(name), static_cast<int>(number));
    } else if (type == kTypeString && sqlite3_column_type(all, 2) == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
      out.strings.emplace_back(std::move(name),
                               std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(all, 2))));
    }
  }
  sqlite3_finalize(all);
  return out;
}

}  // namespace engine
