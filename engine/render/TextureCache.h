// Textures of one SDL renderer: sprites rasterised per size bucket, CPU-made surfaces by key,
// and the built-in placeholder and white textures. Least recently used entries are released
// when the memory budget is exceeded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/SoftPicture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class SpriteAssets;

class TextureCache {
 public:
  static constexpr size_t kDefaultBudgetBytes = 96u << 20;
  static constexpr int kMaxRasterSide = 4096;

  // With keepPixels every texture keeps a copy of its pixels prepared for SoftwareBlitter.
  TextureCache(SDL_Renderer* renderer, SpriteAssets& assets, bool keepPixels = false);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The sprite's texture, rasterised at least `pixelSize` large (rounded up to a bucket so a
  // picture that grows frame by frame is rasterised a few times only). The placeholder when
  // the picture is missing; nullptr (nothing to draw) while it is still being made ahead with
  // nothing to stand in for it (see madeAheadOnly).
  SDL_Texture* Sprite(std::string_view path, Vec2 pixelSize);
  // A surface made by `make` the first time `key` is asked for; the cache frees the surface.
  SDL_Texture* Surface(std::string_view key, const std::function<SDL_Surface*()>& make);
  SDL_Texture* Placeholder();
  SDL_Texture* White();
  // The pixels behind a texture of this cache; nullptr without keepPixels.
  const SoftPicture* PixelsOf(SDL_Texture* texture) const;

  // Called once per rendered frame: releases surfaces not drawn for a few seconds.
  void EndFrame();
  void budgetBytes(size_t bytes) { _budget = bytes; }
  size_t bytes() const { return _bytes; }
  int rasterisations() const { return _rasterisations; }
  // Sprites of the frame being drawn left out because they are still being made.
  int waiting() const { return _waiting; }

  // Set where pictures are made ahead only (one thread, the frames making them a piece at a
  // time): a size with no neighbour to stand in is not drawn until it is made, rather than
  // rasterised in the frame.
  bool madeAheadOnly = false;
  // Below the size asked for, the bucket made first as a stand-in for a picture with none.
  static constexpr int kStandInStepsDown = 6;

  // Scale rounded up to the next power of 1.25 (exponent returned through `step`).
  static float BucketScale(float scale, int* step = nullptr);
  // The pixel size an SVG of `nativeSize` points is rasterised at for bucket `step`.
  struct RasterSize {
    int width = 0;
    int height = 0;
  };
  static RasterSize SvgRasterSize(Vec2 nativeSize, int step);

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    size_t bytes = 0;
    uint64_t lastUsed = 0;
    bool surface = false;
  };
  SDL_Texture* Remember(std::string key, SDL_Surface* surface, bool isSurface);
  SDL_Texture* MakeTexture(SDL_Surface* surface);
  void Release(SDL_Texture* texture);
  SDL_Texture* Find(const std::string& key);
  // A texture of `path` at a size step near `step`, the larger first; nullptr if none is held.
  SDL_Texture* Neighbour(std::string_view path, Vec2 nativeSize, int step);
  void TrimToBudget();

  SDL_Renderer* _renderer;
  SpriteAssets& _assets;
  std::unordered_map<std::string, Entry> _entries;
  SDL_Texture* _placeholder = nullptr;
  SDL_Texture* _white = nullptr;
  bool _keepPixels;
  std::unordered_map<SDL_Texture*, SoftPicture> _pixels;
  size_t _budget = kDefaultBudgetBytes;
  size_t _bytes = 0;
  uint64_t _frame = 1;
  int _rasterisations = 0;
  int _waiting = 0;
};

}  // namespace engine
