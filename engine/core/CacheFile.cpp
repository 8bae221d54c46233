/*
 * Hashes content, turns cache keys into file names, and stores files so that a half-written one
 * never appears under its final name. FileInPieces writes under a temporary name, which Commit
 * closes and renames; without a successful Commit the destructor deletes it. A killed process
 * never reaches that destructor, so RemoveStaleTemps later finds its temporaries by the process id
 * the constructor put in their names.
 */
#include "engine/core/CacheFile.h"

#include <signal.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr uint64_t kHashPrime = 1099511628211ULL;

// Folds the high bits into the low ones; a bijection, so no difference is lost.
uint64_t Fold(uint64_t h) { return h ^ (h >> 32); }
}  // namespace

uint64_t ContentHash(const void* data, size_t size, uint64_t h) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t i = 0;
  // Eleven bytes take one word step and three byte steps. Chained calls therefore match a single
  // call when each piece but the last is a multiple of 8 bytes long.
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = Fold((h ^ word) * kHashPrime);
  }
  for (; i < size; ++i) h = Fold((h ^ bytes[i]) * kHashPrime);
  return h;
}

uint64_t ContentHash(std::string_view text, uint64_t h) { return ContentHash(text.data(), text.size(), h); }

std::string CacheFileStem(std::string_view key) {
  std::string name;
  for (char c : key) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  char tail[16];
  std::snprintf(tail, sizeof tail, "-%08x", static_cast<unsigned>(ContentHash(key) & 0xffffffffu));
  return name + tail;
}

FileInPieces::FileInPieces(fs::path file) : _file(std::move(file)) {
  static std::atomic<unsigned> temps{0};
  // Process id and counter keep writers of the same file, in other processes or threads, off each
  // other's temporary.
  _temp = _file.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(temps++);
  std::error_code ec;
  fs::create_directories(_file.parent_path(), ec);
  _out.reset(std::fopen(_temp.c_str(), "wb"));
  if (!_out) _openError = errno;
}

FileInPieces::~FileInPieces() {
  if (_committed) return;
  _out.reset();
  std::error_code ec;
  fs::remove(_temp, ec);
}

// The close counts as a write, since buffered data may reach the disk just then and fail. After a
// failure _committed stays false, so the destructor removes the temporary.
bool FileInPieces::Commit(bool written, std::string& reason) {
  if (!_out) {
    reason = std::strerror(_openError);
    return false;
  }
  // A failed write leaves its errno.
  const bool ok = std::fclose(_out.release()) == 0 && written;
  reason = ok ? "" : std::strerror(errno);
  if (!ok) return false;
  std::error_code ec;
  fs::rename(_temp, _file, ec);
  if (ec) {
    reason = ec.message();
    return false;
  }
  _committed = true;
  return true;
}

bool WriteFileWhole(const fs::path& file, const std::function<bool(std::FILE*)>& write, std::string& reason) {
  FileInPieces pieces(file);
  return pieces.Commit(pieces.out() && write(pieces.out()), reason);
}

bool ReadFileWhole(const fs::path& file, std::string& out) {
  FilePtr in(std::fopen(file.c_str(), "rb"));
  if (!in) return false;
  out.clear();
  char block[16384];
  for (size_t got; (got = std::fread(block, 1, sizeof block, in.get())) > 0;) out.append(block, got);
  // fread returns 0 at the end and on an error alike; after an error `out` holds the part read.
  return std::ferror(in.get()) == 0;
}

void RemoveStaleTemps(const fs::path& folder, std::string_view extension) {
  if (folder.empty()) return;
  const std::string marker = std::string(extension) + ".tmp";
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const size_t tmp = name.find(marker);
    if (tmp == std::string::npos) continue;
    // With extension ".png", "a.png.tmp412-3" gives 412: strtol stops at the '-'.
    const long pid = std::strtol(name.c_str() + tmp + marker.size(), nullptr, 10);
    // Signal 0 merely tests for the process; failing with anything but ESRCH means it exists. Ids
    // of 0 or less are caught first, since kill would take them as process groups.
    const bool gone = pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    std::error_code timeError;
    const auto written = fs::last_write_time(it->path(), timeError);
    // Catches a temporary whose process id has since passed to another process.
    const bool old = !timeError && now - written > std::chrono::minutes(10);
    std::error_code removeError;
    if ((gone || old) && fs::remove(it->path(), removeError))
      spdlog::debug("Cache: removed {}, left by a launch that stopped while storing it", name);
  }
}

}  // namespace engine
