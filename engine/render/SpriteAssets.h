// Picture files by resource path: "Sprites/3/1" is <assets>/Sprites/3/1.svg, or .png when
// there is no SVG. Holds the file bytes and native size; textures are made per renderer.
#pragma once
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RasterCache.h"

struct SDL_Surface;

namespace engine {

enum class PictureKind { Missing, Svg, Png };

struct PictureFile {
  PictureKind kind = PictureKind::Missing;
  std::vector<unsigned char> bytes;
  Vec2 nativeSize;  // points; {0, 0} when missing
};

class SpriteAssets {
 public:
  explicit SpriteAssets(std::filesystem::path root, RasterCache rasters = RasterCache());
  ~SpriteAssets();
  SpriteAssets(const SpriteAssets&) = delete;
  SpriteAssets& operator=(const SpriteAssets&) = delete;

  // Loaded on first use. A missing or unreadable picture is logged once per path and stays
  // Missing; callers draw a placeholder for it.
  const PictureFile& Get(std::string_view path);
  const std::filesystem::path& root() const { return _root; }
  // SVG pictures rasterised earlier, shared by every renderer's textures.
  RasterCache& rasters() { return _rasters; }

  // Rasters made ahead of their first draw, by path and pixel size, waiting for a texture cache
  // to take them. Any thread. Keep takes ownership (a second one of the same size is freed);
  // Take hands the surface over, or gives nullptr when none was made.
  void KeepPrepared(std::string_view path, int width, int height, SDL_Surface* surface);
  SDL_Surface* TakePrepared(std::string_view path, int width, int height);
  bool HasPrepared(std::string_view path, int width, int height) const;
  // Set while a worker makes pictures ahead (main thread): asks it to make that size of an SVG
  // next. A texture cache that finds the size not made yet draws a neighbouring size it holds
  // meanwhile, so no frame waits for the rasteriser.
  std::function<void(const std::string& path, int width, int height)> hurry;

  // Pictures outside this size (or not finite) are refused as damaged.
  static constexpr float kMinPoints = 1;
  static constexpr float kMaxPoints = 8192;
  // What an SVG may hold before it reaches the rasteriser, whose cost grows with the shapes and
  // points it is given (the game's largest picture holds some 70 KB, 400 elements, 9,000 numbers).
  static constexpr size_t kMaxSvgBytes = 512 * 1024;
  static constexpr size_t kMaxSvgElements = 4096;
  static constexpr size_t kMaxSvgNumbers = 65536;
  // What is wrong with an SVG document's size or complexity; empty when within the limits.
  static std::string SvgTooComplex(std::string_view document);

  // The picture as Get() loads it, without the log line for a missing one. Any thread.
  static PictureFile ReadQuietly(const std::filesystem::path& root, std::string_view path);

  // Loads `path` below `root` as the game does and draws it; returns what is wrong with it, or
  // an empty text. For --check-data.
  static std::string Check(const std::filesystem::path& root, std::string_view path);

  // Width and height of an SVG document in points, from its width/height attributes or,
  // failing those, its viewBox. {0, 0} when neither gives a size.
  static Vec2 SvgSize(std::string_view document);

 private:
  PictureFile Load(std::string_view path) const;
  // The file and its size; `problem` says why it is Missing.
  static PictureFile Read(const std::filesystem::path& root, std::string_view path, std::string& problem);

  std::filesystem::path _root;
  RasterCache _rasters;
  std::unordered_map<std::string, PictureFile> _files;
  mutable std::mutex _preparedLock;
  std::unordered_map<std::string, SDL_Surface*> _prepared;  // by PreparedKey
};

}  // namespace engine
