// Where the game's design data (data/) and art (assets/) are: beside the install, or the source
// tree when the binary runs from its build folder, or wherever --data says.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The folders to look in, in order: `flag` alone when given; otherwise `binaryDir`/../share/splinter
// (the freedesktop layout), then `sourceDir` when `binaryDir` is a build folder (it holds
// CMakeCache.txt).
std::vector<std::filesystem::path> DataCandidates(const std::filesystem::path& flag,
                                                  const std::filesystem::path& binaryDir,
                                                  const std::filesystem::path& sourceDir);

// The first candidate holding a readable data/config.json and an assets/ folder; none with `error`
// naming every folder looked in.
std::optional<std::filesystem::path> FindDataFolder(const std::vector<std::filesystem::path>& candidates,
                                                    std::string& error);

// The folder this program was started from; empty when the system does not say.
std::filesystem::path BinaryFolder();

// The data folder for this run, found from --data (empty: none), the binary and the source tree;
// prints where it looked and returns none when there is none.
std::optional<std::filesystem::path> FindDataFolder(const std::filesystem::path& flag);

}  // namespace app
