#include "engine/prefs/PlayerPrefs.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/platform/Storage.h"
#include "engine/platform/UserFolders.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.db";
constexpr const char* kLockName = "prefs.lock";
constexpr int kBusyTimeoutMs = 250;
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

// Values of the type column.
constexpr int kTypeInt = 1;
constexpr int kTypeString = 2;

// The value column has no declared type, so SQLite keeps each value exactly as it was bound
// (a declared type would give it an affinity that turns the text "12" into the integer 12).
constexpr const char* kSchemaSql =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value NOT NULL"
    ") WITHOUT ROWID";
constexpr const char* kGetSql = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kSetSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";

// The open connection and its cached statements; all null while closed.
struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  fs::path file;             // empty while the store lives in memory
  bool unavailable = false;  // even the in-memory store failed; calls return defaults
};

Store store;

// The profile's lock: an flock on <profile>/prefs.lock, held from Open to Close. The kernel
// drops it when the process dies in any way, so a killed game never leaves it behind.
int lockFd = -1;
bool inUse = false;

void Unlock() {
  if (lockFd >= 0) ::close(lockFd);  // closing the descriptor releases the flock
  lockFd = -1;
}

// False when another process holds the profile.
bool LockProfile(const fs::path& folder) {
  Unlock();
  const fs::path file = folder / kLockName;
  lockFd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd < 0) lockFd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (lockFd < 0) {
    // A folder we cannot even create a file in: nothing can be written there anyway, so no
    // second game can race on it either.
    spdlog::warn("PlayerPrefs: cannot open the profile lock {}: {}", file.string(), std::strerror(errno));
    return true;
  }
  if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) return true;
  const bool held = errno == EWOULDBLOCK;
  if (!held) spdlog::warn("PlayerPrefs: cannot lock {}: {}", file.string(), std::strerror(errno));
  Unlock();
  if (held) return false;
  return true;
}

enum class Verdict { Usable, Damaged, ReadOnly, Unavailable };

struct Attempt {
  Verdict verdict;
  std::string reason;
};

bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Attempt Failure(sqlite3* db, int rc, std::string_view what) {
  std::string reason = fmt::format("{}: {}", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  return {IsDamageCode(rc) ? Verdict::Damaged : Verdict::Unavailable, std::move(reason)};
}

// Runs one statement to the end; the first column of its first row goes to firstValue.
int Run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  bool first = true;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && first && firstValue) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      *firstValue = text ? text : "";
    }
    first = first && rc != SQLITE_ROW;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void CloseStore() {
  for (sqlite3_stmt** slot : {&store.get, &store.set, &store.remove, &store.removeAll}) {
    sqlite3_finalize(*slot);
  }
  if (store.db && sqlite3_close(store.db) != SQLITE_OK) {
    spdlog::error("PlayerPrefs: closing the database failed: {}", sqlite3_errmsg(store.db));
  }
  store = Store{};
}

// Creates the table when missing and prepares the cached statements. A statement that does not
// prepare against an existing table means the file holds a schema we cannot read.
Attempt PrepareStatements() {
  int rc = Run(store.db, kSchemaSql);
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {kGetSql, &store.get},
      {kSetSql, &store.set},
      {kDeleteSql, &store.remove},
      {kDeleteAllSql, &store.removeAll},
  };
  for (const auto& [sql, slot] : statements) {
    if (rc != SQLITE_OK) break;
    rc = sqlite3_prepare_v3(store.db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
  }
  if (rc == SQLITE_OK) return {Verdict::Usable, {}};
  Attempt attempt = Failure(store.db, rc, "schema unreadable");
  if ((rc & 0xff) == SQLITE_ERROR) attempt.verdict = Verdict::Damaged;
  return attempt;
}

// Opens the file into the store and checks it before anything writes to it, so a damaged file
// moves aside exactly as it was found. The store keeps the connection even on failure;
// CloseStore releases it.
Attempt OpenFile(const fs::path& file) {
  int rc = sqlite3_open_v2(file.c_str(), &store.db, kOpenFlags, nullptr);
  if (rc != SQLITE_OK) return Failure(store.db, rc, "cannot open");
  sqlite3_busy_timeout(store.db, kBusyTimeoutMs);

  if (sqlite3_db_readonly(store.db, "main") == 1) return {Verdict::ReadOnly, "the file is read-only"};
  std::string check;
  if ((rc = Run(store.db, "PRAGMA quick_check", &check)) != SQLITE_OK) {
    return Failure(store.db, rc, "quick_check failed");
  }
  if (check != "ok") return {Verdict::Damaged, "quick_check: " + check};
  if (Attempt prepared = PrepareStatements(); prepared.verdict != Verdict::Usable) return prepared;

  std::string mode;
  if ((rc = Run(store.db, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) {
    return Failure(store.db, rc, "cannot switch to WAL");
  }
  if (mode != "wal") {
    spdlog::warn("PlayerPrefs: {} runs in journal mode '{}' instead of WAL", file.string(), mode);
  }
  if ((rc = Run(store.db, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) {
    return Failure(store.db, rc, "cannot set synchronous mode");
  }
  // The first write of a connection starts the log (its header and a sync of the log and the
  // folder, up to a few milliseconds); a write that changes nothing does that now, before the
  // first frame, instead of inside the first pickup's frame.
  std::string version;
  if ((rc = Run(store.db, "PRAGMA user_version", &version)) != SQLITE_OK ||
      (rc = Run(store.db, ("PRAGMA user_version = " + version).c_str())) != SQLITE_OK) {
    return Failure(store.db, rc, "cannot write");
  }
  if (sqlite3_db_readonly(store.db, "main") == 1) return {Verdict::ReadOnly, "the file is read-only"};
  return {Verdict::Usable, {}};
}

void OpenInMemory() {
  CloseStore();
  const int rc = sqlite3_open_v2(":memory:", &store.db, kOpenFlags, nullptr);
  const Attempt attempt = rc == SQLITE_OK ? PrepareStatements() : Failure(store.db, rc, "cannot open");
  if (attempt.verdict != Verdict::Usable) {
    spdlog::error("PlayerPrefs: the in-memory store failed too ({}); preferences read as defaults", attempt.reason);
    CloseStore();
    store.unavailable = true;
  }
}

// Keeps the game running on a throwaway store when no profile file can be used.
bool FallBackToMemory(std::string_view reason) {
  spdlog::error("PlayerPrefs: {}; keeping preferences in memory, nothing will be saved", reason);
  OpenInMemory();
  return false;
}

// A profile that can be read but not written (a read-only file or folder): the game goes on with
// a copy of it in memory, so the player still sees what they have; nothing is saved.
// Copies the database `uri` names into the in-memory store; false when it cannot be read.
bool CopyFrom(const std::string& uri) {
  sqlite3* source = nullptr;
  const int rc =
      sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  OpenInMemory();
  bool copied = false;
  if (rc == SQLITE_OK && store.db) {
    sqlite3_busy_timeout(source, kBusyTimeoutMs);
    // The cached statements would keep the schema locked against the copy.
    for (sqlite3_stmt** slot : {&store.get, &store.set, &store.remove, &store.removeAll}) {
      sqlite3_finalize(*slot);
      *slot = nullptr;
    }
    sqlite3_backup* backup = sqlite3_backup_init(store.db, "main", source, "main");
    copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    sqlite3_backup_finish(backup);
    copied = PrepareStatements().verdict == Verdict::Usable && copied;
  }
  sqlite3_close(source);
  if (!copied) OpenInMemory();
  return copied;
}

// Percent-encodes a path for a file: URI.
std::string FileUri(const fs::path& file, const char* query) {
  std::string uri = "file:";
  for (const char raw : file.string()) {
    const auto c = static_cast<unsigned char>(raw);
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      uri += static_cast<char>(c);
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  return uri + query;
}

// A profile that can be read but not written (a read-only file or folder): the game goes on with
// a copy of it in memory, so the player still sees what they have; nothing is saved.
bool CopyToMemory(const fs::path& file, std::string_view reason) {
  // A log file that cannot be opened in a read-only folder (none after a clean exit) leaves the
  // database file alone holding everything; "immutable" reads just that.
  std::error_code ec;
  const bool noLog = fs::file_size(file.string() + "-wal", ec) == 0 || ec;
  const bool copied = CopyFrom(FileUri(file, "?mode=ro")) || (noLog && CopyFrom(FileUri(file, "?immutable=1")));
  if (!copied) {
    spdlog::error(
        "PlayerPrefs: {} cannot be written ({}) nor copied; keeping preferences in memory, nothing "
        "will be saved",
        file.string(), reason);
    return false;
  }
  spdlog::error("PlayerPrefs: {} cannot be written ({}); playing on a copy in memory, nothing will be saved",
                file.string(), reason);
  return false;
}

// Every call goes through here, so a game that never opened a profile still works.
bool Ready() {
  if (!store.db && !store.unavailable) FallBackToMemory("used while no profile is open");
  return store.db != nullptr;
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Renames the damaged file so a fresh profile can take its place. Its -wal/-shm companions move
// with it and keep SQLite's naming, so the moved file can still be opened and inspected.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  const std::string stamped = file.string() + ".damaged-" + UtcStamp();
  fs::path target = stamped;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec); ++n) target = stamped + "-" + std::to_string(n);
  fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path from = file.string() + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, target.string() + suffix, ec);
    if (ec) spdlog::warn("PlayerPrefs: could not move {} aside: {}", from.string(), ec.message());
  }
  return target;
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

  // Steps a write; logs when it could not be committed.
  void Write(std::string_view action, std::string_view key) {
    if (sqlite3_step(_stmt) != SQLITE_DONE) {
      spdlog::error("PlayerPrefs: cannot {} '{}': {}", action, key, sqlite3_errmsg(store.db));
    }
    Storage::Written();
  }
  // Steps a lookup; true when the key has a row, whose columns are then readable.
  bool Fetch(std::string_view key) {
    const int rc = sqlite3_step(_stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      spdlog::error("PlayerPrefs: cannot read '{}': {}", key, sqlite3_errmsg(store.db));
    }
    return rc == SQLITE_ROW;
  }
  bool HoldsType(int type, int columnType) const {
    return sqlite3_column_int(_stmt, 0) == type && sqlite3_column_type(_stmt, 1) == columnType;
  }
  sqlite3_stmt* Raw() const { return _stmt; }

 private:
  sqlite3_stmt* _stmt;
};

}  // namespace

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
  Attempt attempt = OpenFile(file);
  if (attempt.verdict == Verdict::ReadOnly ||
      (attempt.verdict == Verdict::Unavailable && fs::is_regular_file(file, ec) && ::access(file.c_str(), R_OK) == 0 &&
       ::access(profileFolder.c_str(), W_OK) != 0)) {
    CloseStore();
    return CopyToMemory(file, attempt.reason);
  }
  if (attempt.verdict == Verdict::Damaged) {
    // Closing would otherwise checkpoint the WAL into the damaged file and delete it.
    sqlite3_db_config(store.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CloseStore();
    std::string error;
    const std::optional<fs::path> moved = MoveAside(file, error);
    if (!moved) {
      return FallBackToMemory(
          fmt::format("{} is damaged ({}) and could not be moved aside: {}", file.string(), attempt.reason, error));
    }
    spdlog::error("PlayerPrefs: {} is damaged ({}); moved it to {} and started a fresh profile", file.string(),
                  attempt.reason, moved->string());
    attempt = OpenFile(file);
  }
  if (attempt.verdict != Verdict::Usable) {
    CloseStore();
    return FallBackToMemory(fmt::format("cannot use {} ({})", file.string(), attempt.reason));
  }
  store.file = file;
  return true;
}

void PlayerPrefs::Close() {
  CloseStore();
  Unlock();
}

bool PlayerPrefs::InUse() { return inUse; }

void PlayerPrefs::Checkpoint() {
  if (store.db && !store.unavailable) Run(store.db, "PRAGMA wal_checkpoint(PASSIVE)");
}

bool PlayerPrefs::IsOpen() { return store.db && !store.file.empty(); }

fs::path PlayerPrefs::DatabasePath() { return store.file; }

fs::path PlayerPrefs::DefaultProfileFolder(std::string_view appName) {
  return UserFolders::For(UserFolders::Kind::Data, appName);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  if (!Ready()) return defaultValue;
  BoundStatement get(store.get, key);
  if (!get.Fetch(key) || !get.HoldsType(kTypeInt, SQLITE_INTEGER)) return defaultValue;
  const sqlite3_int64 value = sqlite3_column_int64(get.Raw(), 1);
  using Limits = std::numeric_limits<int>;
  return value < Limits::min() || value > Limits::max() ? defaultValue : static_cast<int>(value);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  if (!Ready()) return;
  BoundStatement set(store.set, key);
  set.BindInt(2, kTypeInt);
  set.BindInt(3, value);
  set.Write("save", key);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  if (!Ready()) return std::string(defaultValue);
  BoundStatement get(store.get, key);
  if (!get.Fetch(key) || !get.HoldsType(kTypeString, SQLITE_TEXT)) return std::string(defaultValue);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get.Raw(), 1));
  return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(get.Raw(), 1)));
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  if (!Ready()) return;
  BoundStatement set(store.set, key);
  set.BindInt(2, kTypeString);
  set.BindText(3, value);
  set.Write("save", key);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  if (!Ready()) return false;
  BoundStatement get(store.get, key);
  return get.Fetch(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  if (!Ready()) return;
  BoundStatement remove(store.remove, key);
  remove.Write("delete", key);
}

void PlayerPrefs::DeleteAll() {
  if (!Ready()) return;
  if (sqlite3_step(store.removeAll) != SQLITE_DONE) {
    spdlog::error("PlayerPrefs: cannot delete all keys: {}", sqlite3_errmsg(store.db));
  }
  sqlite3_reset(store.removeAll);
  Storage::Written();
}

PlayerPrefs::Entries PlayerPrefs::All() {
  Entries out;
  if (!Ready()) return out;
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(store.db, "SELECT key, type, value FROM prefs ORDER BY key", -1, &all, nullptr) != SQLITE_OK) {
    spdlog::error("PlayerPrefs: cannot list the keys: {}", sqlite3_errmsg(store.db));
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
