/*
 * Stores rasterised pictures as a fixed header followed by packed RGBA rows, one file per picture
 * and size, and reads them back only when header, length and pixel hash all agree. Get tries Find,
 * then rasterises and hands the result to Keep, which runs a Keeping to its end in one Step; a
 * caller with little time can drive StartKeep and Step itself. Reading and writing must chain the
 * same hash over the same row bytes, or no stored file would be accepted. The first failed store
 * sets a flag that stops later ones, while reads go on.
 */
#include "engine/render/RasterCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/CacheFile.h"
#include "engine/platform/UserFolders.h"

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

uint32_t RasteriserVersion() {
  const SDL_version* v = IMG_Linked_Version();
  // One byte each for minor and patch, so 2.6.3 becomes 0x020603. Any change of version makes the
  // stored files miss.
  return v ? (static_cast<uint32_t>(v->major) << 16) | (static_cast<uint32_t>(v->minor) << 8) | v->patch : 0;
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Steps by pitch, not by width times four, because SDL may pad the end of a row.
const unsigned char* Row(const SDL_Surface* s, int y) {
  return static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
}

// The rows are read and written in one call where they lie packed: in the browser each call
// of the file system costs as much as copying a few kilobytes.
bool RowsPacked(const SDL_Surface* s) { return s->pitch == s->w * 4; }

// Each row's hash seeds the next, and padding past the last pixel is left out, so the result is
// the same for any pitch. Keeping::Step builds the same value in slices.
uint64_t PixelHash(const SDL_Surface* s) {
  uint64_t h = kContentHashSeed;
  for (int y = 0; y < s->h; ++y) h = ContentHash(Row(s, y), static_cast<size_t>(s->w) * 4, h);
  return h;
}

}  // namespace

RasterCache::RasterCache(fs::path folder) : _folder(std::move(folder)) {
  // 8 bytes of magic, four 4-byte fields and two 8-byte ones make 40 with no padding. A field that
  // changes this changes the file format, so kFormatVersion must go up with it.
  static_assert(sizeof(Header) == 40, "the header is written as it is laid out in memory");
  RemoveStaleTemps(_folder, ".rgba");
}

// Atomics cannot be moved, so their values are copied. An unfinished Keeping still points at the
// cache it was started from, so don't move a cache while one is running.
RasterCache::RasterCache(RasterCache&& other) noexcept
    : _folder(std::move(other._folder)),
      _writeFailed(other._writeFailed.load()),
      _hits(other._hits.load()),
      _stores(other._stores.load()) {}

fs::path RasterCache::DefaultFolder(std::string_view appName) {
  return UserFolders::For(UserFolders::Kind::Cache, appName);
}

// The size is in the name but the source hash is not: an edited picture maps to the same file, and
// the header tells that it is stale.
fs::path RasterCache::FileFor(std::string_view path, int width, int height) const {
  char tail[64];
  std::snprintf(tail, sizeof tail, "-%dx%d.rgba", width, height);
  return _folder / (CacheFileStem(path) + tail);
}

// Hashes the whole source at each call. pixelHash stays 0 here: Read checks it against the pixels,
// and StartKeep seeds it for a new file.
RasterCache::Header RasterCache::Expected(std::span<const unsigned char> source, int width, int height) {
  Header expected;
  expected.width = static_cast<uint32_t>(width);
  expected.height = static_cast<uint32_t>(height);
  expected.rasteriser = RasteriserVersion();
  expected.sourceHash = ContentHash(source.data(), source.size());
  return expected;
}

// No lock is held between the miss and the store, so two threads that miss on the same size both
// rasterise it.
SDL_Surface* RasterCache::Get(std::string_view path, std::span<const unsigned char> source, int width, int height,
                              const std::function<SDL_Surface*()>& rasterise) {
  if (_folder.empty() || width <= 0 || height <= 0) return rasterise();
  if (SDL_Surface* cached = Find(path, source, width, height)) return cached;
  SDL_Surface* made = rasterise();
  Keep(path, source, width, height, made);
  return made;
}

SDL_Surface* RasterCache::Find(std::string_view path, std::span<const unsigned char> source, int width, int height) {
  if (_folder.empty() || width <= 0 || height <= 0) return nullptr;
  SDL_Surface* cached = Read(FileFor(path, width, height), Expected(source, width, height));
  if (cached) ++_hits;
  return cached;
}

void RasterCache::Keep(std::string_view path, std::span<const unsigned char> source, int width, int height,
                       SDL_Surface* made) {
  if (_folder.empty() || !made || made->w != width || made->h != height || _writeFailed) return;
  SurfacePtr converted;
  const SDL_Surface* pixels = made;
  // StartKeep refuses other formats, so the picture is converted first. The copy must live until
  // Step returns, since Keeping only borrows the pixels.
  if (made->format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(made, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return;
    pixels = converted.get();
  }
  if (auto keeping = StartKeep(path, source, width, height, pixels)) keeping->Step(Keeping::kWhole);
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
  // Ordinary staleness, hence only a debug line; the warnings are for files whose content is not
  // what their name promises.
  if (h.version != expected.version || h.rasteriser != expected.rasteriser || h.sourceHash != expected.sourceHash) {
    spdlog::debug("Picture cache: {} is out of date; rasterising again", file.string());
    return nullptr;
  }
  // Checked before the surface is made, so a damaged header never decides how much memory is
  // allocated.
  if (h.width != expected.width || h.height != expected.height) {
    spdlog::warn("Picture cache: {} holds {}x{} pixels, not {}x{}; rasterising again", file.string(), h.width, h.height,
                 expected.width, expected.height);
    return nullptr;
  }
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.width), static_cast<int>(h.height), 32,
                                              SDL_PIXELFORMAT_RGBA32));
  if (!s) return nullptr;
  const size_t rowBytes = static_cast<size_t>(s->w) * 4;
  bool complete = true;
  if (RowsPacked(s.get())) {
    const size_t all = rowBytes * static_cast<size_t>(s->h);
    complete = std::fread(s->pixels, 1, all, in.get()) == all;
  } else {
    for (int y = 0; y < s->h && complete; ++y)
      complete = std::fread(static_cast<unsigned char*>(s->pixels) + y * s->pitch, 1, rowBytes, in.get()) == rowBytes;
  }
  // The read stops at the exact pixel count, so one more byte means that the file is longer than
  // its header says.
  if (!complete || std::fgetc(in.get()) != EOF) {
    spdlog::warn("Picture cache: {} is {}; rasterising again", file.string(), complete ? "too long" : "truncated");
    return nullptr;
  }
  if (PixelHash(s.get()) != h.pixelHash) {
    spdlog::warn("Picture cache: {} is damaged (its pixels do not match their hash); rasterising again", file.string());
    return nullptr;
  }
  return s.release();
}

void RasterCache::StoreFailed(const std::string& reason) {
  // exchange returns the old value, so when several threads fail at once only one of them logs.
  if (_writeFailed.exchange(true)) return;
  spdlog::warn("Picture cache: cannot write to {} ({}); pictures are rasterised at every launch", _folder.string(),
               reason);
}

struct RasterCache::Keeping::State {
  RasterCache* cache = nullptr;
  std::filesystem::path file;
  Header header;
  const SDL_Surface* pixels = nullptr;
  int hashed = 0;  // rows
  // Rows written so far, or -1 once opening or writing has failed.
  int written = 0;
  std::unique_ptr<FileInPieces> out;
  bool done = false;
};

RasterCache::Keeping::Keeping(std::unique_ptr<State> state) : _state(std::move(state)) {}
// Defined here because State is incomplete in the header and unique_ptr needs the full type to
// delete it.
RasterCache::Keeping::~Keeping() = default;

std::unique_ptr<RasterCache::Keeping> RasterCache::StartKeep(std::string_view path,
                                                             std::span<const unsigned char> source, int width,
                                                             int height, const SDL_Surface* made) {
  if (_folder.empty() || !made || made->w != width || made->h != height || _writeFailed ||
      made->format->format != SDL_PIXELFORMAT_RGBA32)
    return nullptr;
  auto state = std::make_unique<Keeping::State>();
  // A plain pointer: the cache must outlive the Keeping.
  state->cache = this;
  state->file = FileFor(path, width, height);
  state->header = Expected(source, width, height);
  state->header.pixelHash = kContentHashSeed;
  state->pixels = made;
  return std::unique_ptr<Keeping>(new Keeping(std::move(state)));
}

// Each pass does one slice and then looks at the clock; `continue` jumps to that check. A 70-row
// picture takes three hashing passes (32, 32, 6) and three writing ones, the last of which also
// commits, so Step(0) has to be called six times.
bool RasterCache::Keeping::Step(double seconds) {
  State& k = *_state;
  if (k.done) return true;
  using Clock = std::chrono::steady_clock;
  const bool whole = seconds >= kWhole;
  const auto deadline = Clock::now() + std::chrono::duration<double>(whole ? 0 : seconds);
  const SDL_Surface* s = k.pixels;
  const size_t rowBytes = static_cast<size_t>(s->w) * 4;
  do {
    if (k.hashed < s->h) {
      for (const int end = std::min(s->h, k.hashed + kKeepSliceRows); k.hashed < end; ++k.hashed)
        k.header.pixelHash = ContentHash(Row(s, k.hashed), rowBytes, k.header.pixelHash);
      continue;
    }
    // Opened only after all rows are hashed, because the header goes first and carries the
    // finished pixel hash.
    if (!k.out) {
      k.out = std::make_unique<FileInPieces>(k.file);
      bool opened = k.out->out() != nullptr;
      if (opened) {
        // Sized whole first: a file system in memory (the browser's) grows a file by a fraction
        // at each write past its end, copying it every time.
        (void)::ftruncate(::fileno(k.out->out()),
                          static_cast<off_t>(sizeof k.header + rowBytes * static_cast<size_t>(s->h)));
        opened = std::fwrite(&k.header, sizeof k.header, 1, k.out->out()) == 1;
      }
      if (!opened) k.written = -1;
    }
    bool good = k.written >= 0;
    if (good && k.written < s->h) {
      const int rows = std::min(kKeepSliceRows, s->h - k.written);
      const size_t bytes = rowBytes * static_cast<size_t>(rows);
      // Rows with padding go out one by one, so the file is packed whatever the surface's pitch.
      good = RowsPacked(s) ? std::fwrite(Row(s, k.written), 1, bytes, k.out->out()) == bytes : [&] {
        for (int y = k.written; y < k.written + rows; ++y)
          if (std::fwrite(Row(s, y), 1, rowBytes, k.out->out()) != rowBytes) return false;
        return true;
      }();
      k.written = good ? k.written + rows : -1;
      if (good && k.written < s->h) continue;
    }
    std::string reason;
    // Reached after the last row or after any failure; `good` tells Commit which. Either way the
    // work is done and is not tried again.
    if (k.out->Commit(good, reason))
      ++k.cache->_stores;
    else
      k.cache->StoreFailed(reason);
    k.done = true;
    return true;
  } while (whole || Clock::now() < deadline);
  return false;
}

}  // namespace engine
