#include "engine/render/RasterCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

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
  return v ? (static_cast<uint32_t>(v->major) << 16) | (static_cast<uint32_t>(v->minor) << 8) | v->patch : 0;
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

const unsigned char* Row(const SDL_Surface* s, int y) {
  return static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
}

uint64_t PixelHash(const SDL_Surface* s) {
  uint64_t h = kContentHashSeed;
  for (int y = 0; y < s->h; ++y) h = ContentHash(Row(s, y), static_cast<size_t>(s->w) * 4, h);
  return h;
}

}  // namespace

RasterCache::RasterCache(fs::path folder) : _folder(std::move(folder)) {
  static_assert(sizeof(Header) == 40, "the header is written as it is laid out in memory");
  RemoveStaleTemps(_folder, ".rgba");
}

RasterCache::RasterCache(RasterCache&& other) noexcept
    : _folder(std::move(other._folder)),
      _writeFailed(other._writeFailed.load()),
      _hits(other._hits.load()),
      _stores(other._stores.load()) {}

fs::path RasterCache::DefaultFolder(std::string_view appName) {
  return UserFolders::For(UserFolders::Kind::Cache, appName);
}

fs::path RasterCache::FileFor(std::string_view path, int width, int height) const {
  char tail[64];
  std::snprintf(tail, sizeof tail, "-%dx%d.rgba", width, height);
  return _folder / (CacheFileStem(path) + tail);
}

RasterCache::Header RasterCache::Expected(std::span<const unsigned char> source, int width, int height) {
  Header expected;
  expected.width = static_cast<uint32_t>(width);
  expected.height = static_cast<uint32_t>(height);
  expected.rasteriser = RasteriserVersion();
  expected.sourceHash = ContentHash(source.data(), source.size());
  return expected;
}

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
  Write(FileFor(path, width, height), Expected(source, width, height), made);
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
    spdlog::warn("Picture cache: {} holds {}x{} pixels, not {}x{}; rasterising again", file.string(), h.width, h.height,
                 expected.width, expected.height);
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
    spdlog::warn("Picture cache: {} is damaged (its pixels do not match their hash); rasterising again", file.string());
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
  std::string reason;
  const bool ok = WriteFileWhole(
      file,
      [&](std::FILE* out) {
        const size_t rowBytes = static_cast<size_t>(pixels->w) * 4;
        // Sized whole first: a file system in memory (the browser's) grows a file by a fraction
        // at each write past its end, copying it every time.
        (void)::ftruncate(::fileno(out), static_cast<off_t>(sizeof header + rowBytes * static_cast<size_t>(pixels->h)));
        bool whole = std::fwrite(&header, sizeof header, 1, out) == 1;
        for (int y = 0; whole && y < pixels->h; ++y) whole = std::fwrite(Row(pixels, y), 1, rowBytes, out) == rowBytes;
        return whole;
      },
      reason);
  if (ok) {
    ++_stores;
    return;
  }
  if (_writeFailed.exchange(true)) return;
  spdlog::warn("Picture cache: cannot write to {} ({}); pictures are rasterised at every launch", _folder.string(),
               reason);
}

}  // namespace engine
