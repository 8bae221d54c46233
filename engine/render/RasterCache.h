// Rasterised pictures kept on disk, so a launch after the first reads pixels instead of running
// the SVG rasteriser again. One file holds one picture at one pixel size; its header names the
// source bytes it was made from (a hash) and the rasteriser's version, so an edited picture, a
// new size or an upgraded library misses and is rasterised afresh. The cache only saves time:
// a missing, read-only or damaged cache never stops a picture from drawing.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

class RasterCache {
 public:
  static constexpr uint32_t kFormatVersion = 1;

  // An empty folder turns the cache off: Get() always rasterises. Temporary files left by a
  // launch killed while storing are removed.
  explicit RasterCache(std::filesystem::path folder = {});
  RasterCache(RasterCache&& other) noexcept;
  RasterCache& operator=(RasterCache&&) = delete;

  // $XDG_CACHE_HOME/APP, else HOME/.cache/APP (see UserFolders); empty (no cache) with no home.
  static std::filesystem::path DefaultFolder(std::string_view appName);
  const std::filesystem::path& folder() const { return _folder; }

  // The picture `path` made from `source` at `width` x `height` pixels: read from the cache when
  // it holds one made from the same bytes at that size, else made by `rasterise` and stored.
  // The caller owns the surface; nullptr only when `rasterise` gives nullptr (nothing is stored
  // then). Any thread: pictures made ahead on a worker share the cache with the draws.
  SDL_Surface* Get(std::string_view path, std::span<const unsigned char> source, int width, int height,
                   const std::function<SDL_Surface*()>& rasterise);
  // Get in two halves, for a picture made across several frames: the cached picture or nullptr,
  // and the one made, stored when it has that size (the caller keeps it).
  SDL_Surface* Find(std::string_view path, std::span<const unsigned char> source, int width, int height);
  void Keep(std::string_view path, std::span<const unsigned char> source, int width, int height, SDL_Surface* made);
  // Keep a piece at a time, for a frame that has a share of its time for it: its pixels
  // hashed, then written, then the file put in place, each Step() doing what fits. `made`
  // (RGBA32) must outlive it and not change. Dropped unfinished, nothing is stored.
  class Keeping {
   public:
    ~Keeping();
    Keeping(const Keeping&) = delete;
    Keeping& operator=(const Keeping&) = delete;
    // Hashes or writes rows for about `seconds` (a slice at least); true once done, stored or
    // not. kWhole or more: all of it.
    static constexpr double kWhole = 3600;
    bool Step(double seconds);

   private:
    friend class RasterCache;
    struct State;
    explicit Keeping(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
  };
  // Nothing when nothing would be stored (no folder, a store that failed before, a size or
  // format other than asked).
  std::unique_ptr<Keeping> StartKeep(std::string_view path, std::span<const unsigned char> source, int width,
                                     int height, const SDL_Surface* made);
  // Rows a step of Keeping hashes or writes between looks at the clock.
  static constexpr int kKeepSliceRows = 32;

  // The file that holds `path` at that size.
  std::filesystem::path FileFor(std::string_view path, int width, int height) const;
  int hits() const { return _hits; }
  int stores() const { return _stores; }

 private:
  struct Header;
  static Header Expected(std::span<const unsigned char> source, int width, int height);
  SDL_Surface* Read(const std::filesystem::path& file, const Header& expected) const;
  // A store that failed: reported once, and later stores are not tried.
  void StoreFailed(const std::string& reason);

  std::filesystem::path _folder;
  std::atomic<bool> _writeFailed{false};  // reported once; later stores are not tried
  std::atomic<int> _hits{0};
  std::atomic<int> _stores{0};
};

}  // namespace engine
