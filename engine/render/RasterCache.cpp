#include "engine/render/RasterCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {

namespace fs = std::filesystem;

// Native byte order: the cache belongs to one machine.
struct RasterCache::Header {
  char magic[8] = {'S', 'P', 'L', 'R', 'A', 'S', 'T', 'R'};
  uint32_t version = kFormatVersion;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t rasteriser = 0;  // SDL_image version that made the pixels
  uint64_t sourceHash = 0;
  uint64_t pixelHash = 0;  // RGBA rows, packed
};

namespace {

constexpr uint64_t kHashSeed = 1469598103934665603ULL;
constexpr uint64_t kHashPrime = 1099511628211ULL;

// Folds the high bits into the low ones; a bijection, so no difference is lost.
uint64_t Fold(uint64_t h) { return h ^ (h >> 32); }

// FNV-1a over 64-bit words (then the tail bytes), each step folded: every change of a single word
// changes the hash, and a 1.4 MB picture hashes in a fraction of a millisecond.
uint64_t Hash(const unsigned char* bytes, size_t size, uint64_t h = kHashSeed) {
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = Fold((h ^ word) * kHashPrime);
  }
  for (; i < size; ++i) h = Fold((h ^ bytes[i]) * kHashPrime);
  return h;
}

uint64_t Hash(std::string_view text) { return Hash(reinterpret_cast<const unsigned char*>(text.data()), text.size()); }

uint32_t RasteriserVersion() {
  const SDL_version* v = IMG_Linked_Version();
  return v ? (static_cast<uint32_t>(v->major) << 16) | (static_cast<uint32_t>(v->minor) << 8) | v->patch : 0;
}

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

const unsigned char* Row(const SDL_Surface* s, int y) {
  return static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
}

uint64_t PixelHash(const SDL_Surface* s) {
  uint64_t h = kHashSeed;
  for (int y = 0; y < s->h; ++y) h = Hash(Row(s, y), static_cast<size_t>(s->w) * 4, h);
  return h;
}

}  // namespace

RasterCache::RasterCache(fs::path folder) : _folder(std::move(folder)) {
  static_assert(sizeof(Header) == 40, "the header is written as it is laid out in memory");
  RemoveStaleTemps();
}

// A launch killed while storing a picture leaves its "<name>.rgba.tmp<pid>-<n>" behind. One whose
// process is gone, or that is older than any store takes, is removed; a live launch's is left.
void RasterCache::RemoveStaleTemps() const {
  if (_folder.empty()) return;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const size_t tmp = name.find(".rgba.tmp");
    if (tmp == std::string::npos) continue;
    const long pid = std::strtol(name.c_str() + tmp + 9, nullptr, 10);
    const bool gone = pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    std::error_code timeError;
    const auto written = fs::last_write_time(it->path(), timeError);
    const bool old = !timeError && now - written > std::chrono::minutes(10);
    std::error_code removeError;
    if ((gone || old) && fs::remove(it->path(), removeError))
      spdlog::debug("Picture cache: removed {}, left by a launch that stopped while storing it", name);
  }
}

fs::path RasterCache::DefaultFolder() {
  // A relative XDG_CACHE_HOME is to be ignored.
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "splinter";
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return fs::path(home) / ".cache" / "splinter";
}

fs::path RasterCache::FileFor(std::string_view path, int width, int height) const {
  // Readable, flat and safe whatever the path holds; the hash keeps "a/b" and "a_b" apart.
  std::string name;
  for (char c : path) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  char tail[64];
  std::snprintf(tail, sizeof tail, "-%08x-%dx%d.rgba", static_cast<unsigned>(Hash(path) & 0xffffffffu), width,
                height);
  return _folder / (name + tail);
}

SDL_Surface* RasterCache::Get(std::string_view path, std::span<const unsigned char> source, int width, int height,
                              const std::function<SDL_Surface*()>& rasterise) {
  if (_folder.empty() || width <= 0 || height <= 0) return rasterise();
  Header expected;
  expected.width = static_cast<uint32_t>(width);
  expected.height = static_cast<uint32_t>(height);
  expected.rasteriser = RasteriserVersion();
  expected.sourceHash = Hash(source.data(), source.size());
  const fs::path file = FileFor(path, width, height);
  if (SDL_Surface* cached = Read(file, expected)) {
    ++_hits;
    return cached;
  }
  SDL_Surface* made = rasterise();
  if (made && made->w == width && made->h == height && !_writeFailed) Write(file, expected, made);
  return made;
}

SDL_Surface* RasterCache::Read(const fs::path& file, const Header& expected) const {
  FilePtr in(std::fopen(file.c_str(), "rb"));
  if (!in) return nullptr;  // not made yet
  Header h;
  const bool whole = std::fread(&h, sizeof h, 1, in.get()) == 1;
  if (!whole || std::memcmp(h.magic, expected.magic, sizeof h.magic) != 0) {
    spdlog::warn("Picture cache: {} is not a cache file; rasterising again", file.string());
    return nullptr;
  }
  if (h.version != expected.version || h.rasteriser != expected.rasteriser || h.sourceHash != expected.sourceHash) {
    spdlog::debug("Picture cache: {} is out of date; rasterising again", file.string());
    return nullptr;
  }
  if (h.width != expected.width || h.height != expected.height) {
    spdlog::warn("Picture cache: {} holds {}x{} pixels, not {}x{}; rasterising again", file.string(), h.width,
                 h.height, expected.width, expected.height);
    return nullptr;
  }
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.width), static_cast<int>(h.height), 32,
                                              SDL_PIXELFORMAT_RGBA32));
  if (!s) return nullptr;
  const size_t rowBytes = static_cast<size_t>(s->w) * 4;
  bool complete = true;
  for (int y = 0; y < s->h && complete; ++y)
    complete = std::fread(static_cast<unsigned char*>(s->pixels) + y * s->pitch, 1, rowBytes, in.get()) == rowBytes;
  if (!complete || std::fgetc(in.get()) != EOF) {
    spdlog::warn("Picture cache: {} is {}; rasterising again", file.string(), complete ? "too long" : "truncated");
    return nullptr;
  }
  if (PixelHash(s.get()) != h.pixelHash) {
    spdlog::warn("Picture cache: {} is damaged (its pixels do not match their hash); rasterising again",
                 file.string());
    return nullptr;
  }
  return s.release();
}

void RasterCache::Write(const fs::path& file, Header header, SDL_Surface* surface) {
  SurfacePtr converted;
  const SDL_Surface* pixels = surface;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return;
    pixels = converted.get();
  }
  header.pixelHash = PixelHash(pixels);
  // Written aside and renamed into place, so a reader never sees half a file.
  const fs::path temp = file.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(_temps++);
  std::error_code ec;
  fs::create_directories(_folder, ec);
  FilePtr out(std::fopen(temp.c_str(), "wb"));
  bool ok = out && std::fwrite(&header, sizeof header, 1, out.get()) == 1;
  const size_t rowBytes = static_cast<size_t>(pixels->w) * 4;
  for (int y = 0; ok && y < pixels->h; ++y) ok = std::fwrite(Row(pixels, y), 1, rowBytes, out.get()) == rowBytes;
  ok = out && std::fclose(out.release()) == 0 && ok;
  std::string reason = ok ? "" : std::strerror(errno);
  if (ok) fs::rename(temp, file, ec);
  if (ok && !ec) {
    ++_stores;
    return;
  }
  if (ec) reason = ec.message();
  fs::remove(temp, ec);
  _writeFailed = true;
  spdlog::warn("Picture cache: cannot write to {} ({}); pictures are rasterised at every launch", _folder.string(),
               reason);
}

}  // namespace engine
