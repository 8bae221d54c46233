// Cost of one durable preference write and one read on a real profile file, beside the bare
// SQLite statement the write comes down to (one upsert, its own transaction, WAL, synchronous
// NORMAL) on a file of its own.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

constexpr int kKeyCount = 64;

// A profile in a fresh folder under the system temp folder, removed afterwards.
class ScratchProfile {
 public:
  ScratchProfile() {
    std::string pattern = (fs::temp_directory_path() / "splinter-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) _folder = pattern;
    PlayerPrefs::Open(_folder);
    for (int i = 0; i < kKeyCount; ++i) _keys.push_back("Player's key " + std::to_string(i));
  }
  ~ScratchProfile() {
    PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(_folder, ec);
  }
  const std::string& Key(int i) const { return _keys[static_cast<size_t>(i % kKeyCount)]; }

 private:
  fs::path _folder;
  std::vector<std::string> _keys;
};

// Each call is its own committed transaction, as in the game; every call changes the row.
void BM_PlayerPrefsSetInt(benchmark::State& state) {
  ScratchProfile profile;
  if (!PlayerPrefs::IsOpen()) state.SkipWithError("no profile file");
  int i = 0;
  for (auto _ : state) {
    PlayerPrefs::SetInt(profile.Key(i), i);
    ++i;
  }
}
BENCHMARK(BM_PlayerPrefsSetInt);

void BM_BareSqliteWalCommit(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "splinter-sqlite-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no scratch folder");
    return;
  }
  sqlite3* db = nullptr;
  sqlite3_open((fs::path(pattern) / "bare.db").c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
               "CREATE TABLE t (key TEXT PRIMARY KEY, value INTEGER)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2", -1,
                     &upsert, nullptr);
  std::vector<std::string> keys;
  keys.reserve(kKeyCount);
  for (int i = 0; i < kKeyCount; ++i) keys.push_back("Player's key " + std::to_string(i));
  int i = 0;
  for (auto _ : state) {
    const std::string& key = keys[static_cast<size_t>(i % kKeyCount)];
    sqlite3_bind_text(upsert, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, i);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(upsert);
    ++i;
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  std::error_code ec;
  fs::remove_all(pattern, ec);
}
BENCHMARK(BM_BareSqliteWalCommit);

void BM_PlayerPrefsSetString(benchmark::State& state) {
  ScratchProfile profile;
  if (!PlayerPrefs::IsOpen()) state.SkipWithError("no profile file");
  // Alternates each key between two values: SQLite skips rewriting a row that does not change.
  const std::string values[] = {"knife_07", "knife_12"};
  int i = 0;
  for (auto _ : state) {
    PlayerPrefs::SetString(profile.Key(i), values[(i / kKeyCount) % 2]);
    ++i;
  }
}
BENCHMARK(BM_PlayerPrefsSetString);

void BM_PlayerPrefsGetInt(benchmark::State& state) {
  ScratchProfile profile;
  if (!PlayerPrefs::IsOpen()) state.SkipWithError("no profile file");
  for (int i = 0; i < kKeyCount; ++i) PlayerPrefs::SetInt(profile.Key(i), i);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt(profile.Key(i++)));
}
BENCHMARK(BM_PlayerPrefsGetInt);

// The first write of a launch, the profile just opened: it should cost what any other does,
// its log having been started by Open.
void BM_PlayerPrefsFirstWriteAfterOpen(benchmark::State& state) {
  ScratchProfile profile;
  if (!PlayerPrefs::IsOpen()) state.SkipWithError("no profile file");
  const fs::path folder = PlayerPrefs::DatabasePath().parent_path();
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PlayerPrefs::Close();
    PlayerPrefs::Open(folder);
    state.ResumeTiming();
    PlayerPrefs::SetInt(profile.Key(0), ++i);
  }
}
BENCHMARK(BM_PlayerPrefsFirstWriteAfterOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Open itself, which now carries that work before the first frame.
void BM_PlayerPrefsOpen(benchmark::State& state) {
  ScratchProfile profile;
  if (!PlayerPrefs::IsOpen()) state.SkipWithError("no profile file");
  const fs::path folder = PlayerPrefs::DatabasePath().parent_path();
  for (auto _ : state) {
    PlayerPrefs::Close();
    PlayerPrefs::Open(folder);
  }
}
BENCHMARK(BM_PlayerPrefsOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
