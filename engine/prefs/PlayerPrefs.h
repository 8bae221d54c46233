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
// Durability: the file runs in WAL mode with synchronous=NORMAL and every Set/Delete is its own
// committed transaction before the call returns. A commit hands the WAL frames to the kernel
// with write(), so a process killed at any moment (even SIGKILL) keeps every completed write;
// only a power cut or OS crash can drop the last few commits, and the file stays consistent even
// then. That trade keeps fsync off the frame path.
//
// Robustness: a file that is not a database, fails quick_check or holds a schema we cannot use is
// moved aside to "prefs.db.damaged-<UTC time>" (with its -wal/-shm) and a fresh profile starts.
// A profile that can be read but not written (read-only file or folder) is copied into memory,
// so its values still read. When no file can be used at all, or a call comes before Open, the
// store keeps working in memory and says so once in the log; nothing is saved then.
//
// One game per profile: Open takes an exclusive lock held until Close (the OS releases it when
// the process dies). When another process holds it, Open opens nothing, returns false and
// InUse() is true; the caller should stop rather than share the profile.
//
// Keys are exact byte strings: any UTF-8, quotes and semicolons included. A key holds one value
// of one type; reading it as the other type returns the default.
class PlayerPrefs {
 public:
  PlayerPrefs() = delete;

  // Opens (creating the folder and file) <profileFolder>/prefs.db, closing any store already
  // open. Returns false when it had to fall back to memory.
  static bool Open(const std::filesystem::path& profileFolder);
  static void Close();
  // The last Open found the profile locked by another running game.
  static bool InUse();
  // Moves committed writes from the log into the database file (a disk sync). The engine calls
  // it at each scene load, so the automatic one (every 1000 writes) rarely lands in play.
  // Durability does not depend on it.
  static void Checkpoint();
  // True while a profile file is open; false when closed or running in memory.
  static bool IsOpen();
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
