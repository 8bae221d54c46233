/*
 * Picks the folder the game reads its design data and art from. The one-argument FindDataFolder
 * builds a candidate list from the flag, the binary's folder and the source tree, and hands it to
 * the two-argument overload, which returns the first folder that Fault has no complaint about. The
 * complaints about rejected folders are gathered into one line for stderr.
 */
#include "app/DataFolder.h"

#include <cstdio>
#include <system_error>

#include "engine/core/CacheFile.h"
#include "engine/core/SourceDir.h"

namespace app {

namespace fs = std::filesystem;

std::vector<fs::path> DataCandidates(const fs::path& flag, const fs::path& binaryDir, const fs::path& sourceDir) {
  if (!flag.empty()) return {flag};
  std::vector<fs::path> found;
  if (binaryDir.empty()) return {sourceDir};
  // With a binary in /usr/bin this gives /usr/share/splinter; the ".." is folded as text, without
  // touching the disk.
  found.push_back((binaryDir / ".." / "share" / "splinter").lexically_normal());
  std::error_code ec;
  if (fs::is_regular_file(binaryDir / "CMakeCache.txt", ec)) found.push_back(sourceDir);
  return found;
}

namespace {

// What is wrong with `root` as a data folder; empty when it serves.
std::string Fault(const fs::path& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return "no such folder";
  const fs::path config = root / "data" / "config.json";
  if (!fs::is_regular_file(config, ec)) return "no data/config.json";
  // Opening the file tests read permission, which is_regular_file does not.
  if (!engine::FilePtr(std::fopen(config.c_str(), "rb"))) return "data/config.json cannot be read";
  if (!fs::is_directory(root / "assets", ec)) return "no assets/ folder";
  return "";
}

}  // namespace

std::optional<fs::path> FindDataFolder(const std::vector<fs::path>& candidates, std::string& error) {
  // On success `error` still holds this text, so it means something only with a nullopt return.
  error = "game data not found; looked in:";
  for (const fs::path& root : candidates) {
    const std::string fault = Fault(root);
    if (fault.empty()) return root;
    error.append(" ").append(root.string()).append(" (").append(fault).append(")");
  }
  return std::nullopt;
}

fs::path BinaryFolder() {
#ifdef __linux__
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
#endif
  return {};
}

std::optional<fs::path> FindDataFolder(const fs::path& flag) {
#ifdef __EMSCRIPTEN__
  if (flag.empty()) return fs::path(engine::SourceDir());  // the page's packed files
#endif
  std::string error;
  auto found = FindDataFolder(DataCandidates(flag, BinaryFolder(), engine::SourceDir()), error);
  if (!found) std::fprintf(stderr, "splinter: %s\n", error.c_str());
  return found;
}

}  // namespace app
