#pragma once
// The player's saved preferences: 32-bit integers and strings by key, one SQLite file per profile.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Main thread only.
//
// Durability: the file runs in WAL mode and every Set/Delete outside a Batch is its own
// committed transaction before the call returns; a Batch commits all its writes as one. A commit
// hands the log's frames to the kernel with write(), so a process killed at any moment (even
// SIGKILL) keeps every completed commit, all of a batch or none of it. SQLite itself never syncs
// on a write: a worker syncs the file, its log and the folder to the disk within about a second
// of a commit, off the main thread (see Storage.h), and checkpoints sync the log before they
// copy it into the file. A power cut or OS crash can therefore drop the commits of the last
// second or so, never leave a damaged file. The browser's copy in IndexedDB is strictly durable.
// Reads are answered from memory once a key has been read, until the next write of any key, so
// a value read every frame takes no lock on the file.
//
// Robustness: a file that is not a database, fails quick_check, holds a schema we cannot use,
// sits beside a log file of another database, or is a symbolic link is moved aside to
// "prefs.db.damaged-<UTC time>" (with its -wal/-shm) and a fresh profile starts. A profile that
// can be read but not written (a read-only file or folder, a full disk), at Open or later, is
// played from a copy in memory: what the file refused is kept there and written back in one
// transaction once the file takes writes again (tried at most once a second, at each
// Checkpoint and at Close). When no file can be used at all, or a call comes before Open, the
// store keeps working in memory and says so once in the log; nothing is saved then. What the
// player should know (a profile moved aside, progress not saved, saved again) waits in
// TakeNotices.
//
// One game per profile: Open takes an exclusive lock on the profile folder held until Close
// (the OS releases it when the process dies). When another process holds it, Open opens
// nothing, returns false and InUse() is true; the caller should stop rather than share the
// profile.
//
// Keys are exact byte strings: any UTF-8, quotes and semicolons included. A key holds one value
// of one type; reading it as the other type returns the default.
class PlayerPrefs {
 public:
  PlayerPrefs() = delete;

  // Writes made while a Batch lives are committed together when the outermost one ends, so a
  // player action that changes several values is kept whole or not at all. Batches nest; reads
  // inside one see its writes.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // Opens (creating the folder and file) <profileFolder>/prefs.db, closing any store already
  // open. Returns false when it had to fall back to memory.
  static bool Open(const std::filesystem::path& profileFolder);
  static void Close();
  // The last Open found the profile locked by another running game.
  static bool InUse();
  // Has the committed writes copied from the log into the database file, off the main thread
  // where the platform has threads (the copy syncs the disk). The engine calls it at each scene
  // load; the store itself after 1000 pages of log. A profile held in memory tries to save here.
  static void Checkpoint();
  // True while writes go to a profile file; false when closed or running in memory.
  static bool IsOpen();
  // Messages for the player about the profile, oldest first, each returned once.
  static std::vector<std::string> TakeNotices();
  // $XDG_DATA_HOME/APP, else HOME/.local/share/APP (see UserFolders); empty with no home.
  static std::filesystem::path DefaultProfileFolder(std::string_view appName);
  // The open profile file; empty when closed or running in memory.
  static std::filesystem::path DatabasePath();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Every stored value, in key order (a recording starts with the profile it was played on).
  struct Entries {
    std::vector<std::pair<std::string, int>> ints;
    std::vector<std::pair<std::string, std::string>> strings;
  };
  static Entries All();
};

}  // namespace engine
