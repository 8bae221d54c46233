// The profile's SQLite file: opening and checking it, copying it, moving a damaged one aside.
// Used by PlayerPrefs only; main thread only.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::profile {

// One open database and its cached statements; all null while closed.
struct Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
};

enum class Verdict { Usable, Damaged, ReadOnly, Unavailable };

struct Attempt {
  Verdict verdict;
  std::string reason;
  bool diskFull = false;
};

// Runs one statement to the end; the first column of its first row goes to firstValue.
int Run(sqlite3* db, const char* sql, std::string* firstValue = nullptr);

// Opens and checks `file` before anything writes to it, so a damaged file (one SQLite cannot
// read, or beside a log from another database) moves aside exactly as it was found. On success
// the connection runs in WAL mode without syncs of its own (see PlayerPrefs.h). The connection is
// kept even on failure; Close releases it.
Attempt OpenFile(const std::filesystem::path& file, Connection& into);
// Closes the connection without a checkpoint (which would sync, or on a damaged file copy its
// log into it): the log stays beside the file for the next open.
void Close(Connection& connection);
// Prepares the cached statements (creating the table when missing).
Attempt Prepare(Connection& connection);
// Copies the log into the database file, with the syncs that keep the file whole on power loss.
void Checkpoint(sqlite3* db);
// The same on a connection of its own, so it can run on another thread than the game's.
void Checkpoint(const std::filesystem::path& file);
// Opens an in-memory database holding a copy of `source` (empty when null); false when the copy
// failed, the in-memory database then being empty, or closed when even that failed.
bool OpenCopy(sqlite3* source, Connection& into);
// OpenCopy of the database `uri` names, read-only.
bool OpenCopy(const std::string& uri, Connection& into);
// Percent-encodes a path for a file: URI.
std::string FileUri(const std::filesystem::path& file, const char* query);
// Renames the damaged file (and its -wal/-shm) to prefs.db.damaged-<UTC time>, keeping SQLite's
// naming so it can still be opened and inspected.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error);
// The file or one of its companions is a symbolic link (which the game never follows).
bool AnyLink(const std::filesystem::path& file);

}  // namespace engine::profile
