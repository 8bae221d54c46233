// Textures of one SDL renderer: sprites rasterised per size bucket, CPU-made surfaces by key,
// and the built-in placeholder and white textures. Least recently used entries are released
// when the memory budget is exceeded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/Overdraw.h"
#include "engine/render/SoftPicture.h"
#include "engine/render/TextureAtlas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class SpriteAssets;

// A picture's texture and where in it the picture lies, in texture coordinates: the whole
// texture, or its part of an atlas page.
struct TexturePart {
  SDL_Texture* texture = nullptr;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool whole() const { return u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1; }
  // The texture coordinate of (u, v) of the picture.
  float U(float u) const { return u0 + u * (u1 - u0); }
  float V(float v) const { return v0 + v * (v1 - v0); }
};

class TextureCache {
 public:
  static constexpr size_t kDefaultBudgetBytes = 96u << 20;
  static constexpr int kMaxRasterSide = 4096;

  // With keepPixels every texture keeps a copy of its pixels prepared for SoftwareBlitter;
  // without, small pictures share atlas pages (see TextureAtlas).
  TextureCache(SDL_Renderer* renderer, SpriteAssets& assets, bool keepPixels = false);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The sprite's texture, rasterised at least `pixelSize` large (rounded up to a bucket so a
  // picture that grows frame by frame is rasterised a few times only). The placeholder when
  // the picture is missing; an empty part (nothing to draw) while it is still being made ahead
  // with nothing to stand in for it (see madeAheadOnly).
  TexturePart Sprite(std::string_view path, Vec2 pixelSize);
  // A surface made by `make` the first time `key` is asked for; the cache frees the surface.
  TexturePart Surface(std::string_view key, const std::function<SDL_Surface*()>& make);
  TexturePart Placeholder();
  TexturePart White();
  // The pixels behind a texture of this cache; nullptr without keepPixels.
  const SoftPicture* PixelsOf(SDL_Texture* texture) const;
  // The opaque middle of a texture of this cache (see OpaqueMiddle); nullptr when it has none.
  // Kept only without keepPixels, where the GPU draws.
  const TexelRect* OpaqueTexels(SDL_Texture* texture) const;

  // Called once per rendered frame: releases surfaces not drawn for a few seconds.
  void EndFrame();

  // Where pictures are made ahead only (madeAheadOnly) on a GPU renderer, a picture made ahead
  // with more texels than this is uploaded a slice of rows at a time by Upload(), in the
  // frames' share of time, and drawn once all of it is up (a neighbouring size stands in, or it
  // is left out, until then): a whole one would cost a slow phone a frame.
  static constexpr int kSlicedUploadTexels = 256 * 256;
  // The first slice of an upload; later ones are as many rows as the rows so far say fit, at
  // most twice the slice before (a larger one may cost the browser more a row).
  static constexpr int kFirstSliceRows = 16;
  // Uploads rows of the pictures waiting for `seconds` (at least one slice when any waits).
  // False when none waits. Main thread.
  bool Upload(double seconds);
  int uploading() const { return static_cast<int>(_uploads.size()); }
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
    TexturePart part;
    std::optional<TextureAtlas::Place> place;
    size_t bytes = 0;
    uint64_t lastUsed = 0;
    bool surface = false;
  };
  // A picture going up a slice at a time; its texture holds the rows [0, rowsDone).
  struct PendingUpload {
    std::string key;
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    int rowsDone = 0;
    int lastRows = 0;
    double secondsSoFar = 0;
  };
  TexturePart Remember(std::string key, SDL_Surface* surface, bool isSurface);
  // A picture made ahead: remembered at once, or queued for Upload() when it is large and the
  // frames make pictures ahead (its entry then waits, with no texture, until it is up).
  std::optional<TexturePart> Arrived(std::string key, SDL_Surface* surface);
  bool Uploading(const std::string& key) const;
  // The upload's texture is whole: it becomes the picture's entry.
  void Uploaded(PendingUpload& upload);
  TexturePart Keep(std::string key, Entry e);
  // Takes ownership of `surface`. A small picture goes into the atlas (its place set) when
  // `shared`.
  TexturePart MakeTexture(SDL_Surface* surface, bool shared, std::optional<TextureAtlas::Place>* place);
  void Release(const Entry& entry);
  void Release(SDL_Texture* texture);
  std::optional<TexturePart> Find(const std::string& key);
  // A texture of `path` at a size step near `step`, the larger first; nothing if none is held.
  std::optional<TexturePart> Neighbour(std::string_view path, Vec2 nativeSize, int step);
  void TrimToBudget();

  SDL_Renderer* _renderer;
  SpriteAssets& _assets;
  std::unordered_map<std::string, Entry> _entries;
  TexturePart _placeholder;
  TexturePart _white;
  std::unique_ptr<TextureAtlas> _atlas;
  bool _keepPixels;
  std::unordered_map<SDL_Texture*, SoftPicture> _pixels;
  std::unordered_map<SDL_Texture*, TexelRect> _opaque;
  size_t _budget = kDefaultBudgetBytes;
  size_t _bytes = 0;
  uint64_t _frame = 1;
  int _rasterisations = 0;
  int _waiting = 0;
  std::deque<PendingUpload> _uploads;
};

}  // namespace engine
