// What the on-disk caches (pictures, sounds) share: a fast content hash, safe file names and a
// write that readers never see half done.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

inline constexpr uint64_t kContentHashSeed = 1469598103934665603ULL;

// FNV-1a over 64-bit words (then the tail bytes), each step folded: every change of a single word
// changes the hash, and a megabyte hashes in a fraction of a millisecond. Chain calls through
// `h` to hash pieces as one.
uint64_t ContentHash(const void* bytes, size_t size, uint64_t h = kContentHashSeed);
uint64_t ContentHash(std::string_view text, uint64_t h = kContentHashSeed);

// `key` made readable, flat and safe whatever it holds (letters, digits and '-' kept, the rest
// '_'), followed by a hash of `key` so "a/b" and "a_b" stay apart: "Sprites_3_1-0123abcd".
std::string CacheFileStem(std::string_view key);

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// A file written a piece at a time into a temporary file beside it (its folder created) and
// renamed into place by Commit(), so a reader finds the old file, the new one or none. Dropped
// before Commit() or failing, it leaves nothing behind.
class FileInPieces {
 public:
  explicit FileInPieces(std::filesystem::path file);
  ~FileInPieces();
  FileInPieces(const FileInPieces&) = delete;
  FileInPieces& operator=(const FileInPieces&) = delete;
  // Where to write; nullptr when the temporary file could not be made (Commit then says why).
  std::FILE* out() const { return _out.get(); }
  // Closes the file and puts it in place; false (with the reason) when a write, the close or
  // the rename failed. `written`: whether every write succeeded.
  bool Commit(bool written, std::string& reason);

 private:
  std::filesystem::path _file, _temp;
  FilePtr _out;
  int _openError = 0;
  bool _committed = false;
};

// Creates `file`'s folder, has `write` fill a temporary file beside it and renames that into
// place, so a reader finds the old file, the new one or none. False (with the reason) when any
// step fails; nothing is left behind then.
bool WriteFileWhole(const std::filesystem::path& file, const std::function<bool(std::FILE*)>& write,
                    std::string& reason);

// Reads the whole of `file` into `out`; false when it cannot be opened or read.
bool ReadFileWhole(const std::filesystem::path& file, std::string& out);

// A launch killed while storing leaves "<name><extension>.tmp<pid>-<n>" behind. Removes those
// in `folder` whose process is gone or that are older than any store takes; a live launch's stay.
void RemoveStaleTemps(const std::filesystem::path& folder, std::string_view extension);

}  // namespace engine
