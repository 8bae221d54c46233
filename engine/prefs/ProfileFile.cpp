#include "engine/prefs/ProfileFile.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>
#include <system_error>
#include <utility>

namespace engine::profile {
namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 250;
// NOFOLLOW: a profile file that is a symbolic link is never opened through it.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;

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

bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Attempt Failure(sqlite3* db, int rc, std::string_view what) {
  std::string reason = fmt::format("{}: {}", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  return {IsDamageCode(rc) ? Verdict::Damaged : Verdict::Unavailable, std::move(reason), (rc & 0xff) == SQLITE_FULL};
}

// The profile's identity is a random number in the file header's user_version, given when the
// profile is made and never changed. A log left by another database carries that database's
// header, so the identity read through the log then differs from the one in the file itself.
// Empty when the file holds no header yet.
std::optional<std::uint32_t> IdentityInFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::array<unsigned char, 100> header{};
  const ssize_t got = ::pread(fd, header.data(), header.size(), 0);
  ::close(fd);
  static constexpr char kMagic[] = "SQLite format 3";
  if (got != static_cast<ssize_t>(header.size()) || !std::equal(kMagic, kMagic + sizeof kMagic, header.begin())) {
    return std::nullopt;
  }
  std::uint32_t id = 0;
  for (size_t i = 60; i < 64; ++i) id = (id << 8) | header[i];
  return id;
}

std::uint32_t NewIdentity() {
  std::random_device device;
  std::uniform_int_distribution<std::uint32_t> pick(1, 0x7fffffff);
  return pick(device);
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

bool IsLink(const fs::path& path) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(path, ec));
}

// Checks the log belongs to the file; `id` is the identity read through it (0: none yet).
Attempt CheckIdentity(const fs::path& file, sqlite3* db, std::uint32_t& id) {
  // Read before SQLite reads the log: only a checkpoint (none has run yet) changes the file.
  const std::optional<std::uint32_t> inFile = IdentityInFile(file);
  std::error_code ec;
  const bool logHasFrames = fs::file_size(file.string() + "-wal", ec) > 32 && !ec;
  std::string text;
  if (const int rc = Run(db, "PRAGMA user_version", &text); rc != SQLITE_OK) return Failure(db, rc, "cannot read");
  id = static_cast<std::uint32_t>(std::stoll(text.empty() ? "0" : text));
  // Profiles made before identities read 0 in the file until their first checkpoint.
  const bool foreign = inFile ? (*inFile != 0 && *inFile != id) : logHasFrames;
  if (foreign) return {Verdict::Damaged, "its log file (prefs.db-wal) belongs to another database"};
  return {Verdict::Usable, {}};
}

}  // namespace

int Run(sqlite3* db, const char* sql, std::string* firstValue) {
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

void Close(Connection& connection) {
  for (sqlite3_stmt** slot : {&connection.get, &connection.set, &connection.remove, &connection.removeAll}) {
    sqlite3_finalize(*slot);
  }
  if (connection.db) {
    sqlite3_db_config(connection.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_close(connection.db) != SQLITE_OK) {
      spdlog::error("PlayerPrefs: closing the database failed: {}", sqlite3_errmsg(connection.db));
    }
  }
  connection = Connection{};
}

// A statement that does not prepare against an existing table means the file holds a schema we
// cannot read.
Attempt Prepare(Connection& connection) {
  int rc = Run(connection.db, kSchemaSql);
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {kGetSql, &connection.get},
      {kSetSql, &connection.set},
      {kDeleteSql, &connection.remove},
      {kDeleteAllSql, &connection.removeAll},
  };
  for (const auto& [sql, slot] : statements) {
    if (rc != SQLITE_OK) break;
    rc = sqlite3_prepare_v3(connection.db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
  }
  if (rc == SQLITE_OK) return {Verdict::Usable, {}};
  Attempt attempt = Failure(connection.db, rc, "schema unreadable");
  if ((rc & 0xff) == SQLITE_ERROR) attempt.verdict = Verdict::Damaged;
  return attempt;
}

Attempt OpenFile(const fs::path& file, Connection& into) {
  if (AnyLink(file)) return {Verdict::Damaged, "it or its log is a symbolic link, which is never followed"};
  int rc = sqlite3_open_v2(file.c_str(), &into.db, kOpenFlags, nullptr);
  if (rc != SQLITE_OK) return Failure(into.db, rc, "cannot open");
  sqlite3_busy_timeout(into.db, kBusyTimeoutMs);
  if (sqlite3_db_readonly(into.db, "main") == 1) return {Verdict::ReadOnly, "the file is read-only"};
  std::string check;
  if ((rc = Run(into.db, "PRAGMA quick_check", &check)) != SQLITE_OK) {
    return Failure(into.db, rc, "quick_check failed");
  }
  if (check != "ok") return {Verdict::Damaged, "quick_check: " + check};
  // No sync on the way to the first frame: PlayerPrefs has the files synced off the main thread.
  if ((rc = Run(into.db, "PRAGMA synchronous = OFF")) != SQLITE_OK) {
    return Failure(into.db, rc, "cannot set synchronous mode");
  }
  std::uint32_t id = 0;
  if (Attempt identity = CheckIdentity(file, into.db, id); identity.verdict != Verdict::Usable) return identity;
  if (Attempt prepared = Prepare(into); prepared.verdict != Verdict::Usable) return prepared;
  // A new profile gets its identity before the switch to WAL, so it lands in the file itself.
  if (id == 0 &&
      (rc = Run(into.db, fmt::format("PRAGMA user_version = {}", id = NewIdentity()).c_str())) != SQLITE_OK) {
    return Failure(into.db, rc, "cannot write");
  }

  std::string mode;
  if ((rc = Run(into.db, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) {
    return Failure(into.db, rc, "cannot switch to WAL");
  }
  if (mode != "wal") {
    spdlog::warn("PlayerPrefs: {} runs in journal mode '{}' instead of WAL", file.string(), mode);
  }
  // Checkpoints are run by Checkpoint, with the syncs that keep the file whole.
  if ((rc = Run(into.db, "PRAGMA wal_autocheckpoint = 0")) != SQLITE_OK) {
    return Failure(into.db, rc, "cannot set checkpoints");
  }
  // The first write of a connection starts the log; a write that changes nothing does that now,
  // before the first frame, instead of inside the first pickup's frame.
  if ((rc = Run(into.db, fmt::format("PRAGMA user_version = {}", id).c_str())) != SQLITE_OK) {
    return Failure(into.db, rc, "cannot write");
  }
  if (sqlite3_db_readonly(into.db, "main") == 1) return {Verdict::ReadOnly, "the file is read-only"};
  return {Verdict::Usable, {}};
}

void Checkpoint(sqlite3* db) {
  Run(db, "PRAGMA synchronous = NORMAL");
  Run(db, "PRAGMA wal_checkpoint(PASSIVE)");
  Run(db, "PRAGMA synchronous = OFF");
}

void Checkpoint(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr) ==
      SQLITE_OK) {
    // The game's own connection may be writing: a passive checkpoint copies what it can.
    Run(db, "PRAGMA synchronous = NORMAL");
    Run(db, "PRAGMA wal_checkpoint(PASSIVE)");
  }
  // Closing the last connection would checkpoint again, this time without syncs.
  if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
}

bool OpenCopy(sqlite3* source, Connection& into) {
  Close(into);
  if (sqlite3_open_v2(":memory:", &into.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    Close(into);
    return false;
  }
  bool copied = source == nullptr;
  if (source) {
    sqlite3_backup* backup = sqlite3_backup_init(into.db, "main", source, "main");
    copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    sqlite3_backup_finish(backup);
  }
  if (Prepare(into).verdict == Verdict::Usable) return copied;
  Close(into);
  return false;
}

bool OpenCopy(const std::string& uri, Connection& into) {
  sqlite3* source = nullptr;
  const int rc =
      sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) sqlite3_busy_timeout(source, kBusyTimeoutMs);
  const bool copied = rc == SQLITE_OK && OpenCopy(source, into);
  sqlite3_close(source);
  if (!copied) OpenCopy(nullptr, into);
  return copied;
}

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

std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  const std::string stamped = file.string() + ".damaged-" + UtcStamp();
  fs::path target = stamped;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) target = stamped + "-" + std::to_string(n);
  fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path from = file.string() + suffix;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, target.string() + suffix, ec);
    if (ec) spdlog::warn("PlayerPrefs: could not move {} aside: {}", from.string(), ec.message());
  }
  return target;
}

bool AnyLink(const fs::path& file) {
  return IsLink(file) || IsLink(file.string() + "-wal") || IsLink(file.string() + "-shm");
}

}  // namespace engine::profile
