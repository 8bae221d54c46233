// Cost of one durable preference write and one read on a real profile file.
#include "engine/prefs/PlayerPrefs.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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
