/*
 * Turns pictures into SDL textures and holds them by string key. Sprite() and Surface() look the
 * key up first; on a miss they get an SDL_Surface, which Remember() makes into a texture and
 * Keep() files, and a failure is filed too, as an entry without a texture. Large surfaces made
 * ahead wait in _uploads until Upload() has sent them. Entries are stamped with _frame when used,
 * and trimming spares those of the current frame, so EndFrame() has to follow each frame.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/render/SpriteAssets.h"

namespace engine {

namespace {

constexpr float kBucketBase = 1.25f;
constexpr int kMinStep = -24;
constexpr int kMaxStep = 24;
constexpr uint64_t kSurfaceIdleFrames = 300;

SDL_Surface* Checker() {
  constexpr int kSide = 16, kCell = 4;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
  const Uint32 black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
  for (int y = 0; y < kSide; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kSide; ++x) row[x] = ((x / kCell + y / kCell) % 2 == 0) ? magenta : black;
  }
  return s;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, SpriteAssets& assets, bool keepPixels)
    : _renderer(renderer), _assets(assets), _keepPixels(keepPixels) {
  // PixelsOf() finds pixels by texture alone, which works only while a picture has a texture to
  // itself, so there is no atlas with keepPixels.
  if (!keepPixels) _atlas = std::make_unique<TextureAtlas>(renderer);
}

TextureCache::~TextureCache() {
  // Queued uploads have no entry yet, so their surface and part-filled texture are freed here. The
  // renderer must still exist, as SDL destroys a renderer's textures along with it.
  for (PendingUpload& upload : _uploads) {
    SDL_FreeSurface(upload.surface);
    if (upload.texture) SDL_DestroyTexture(upload.texture);
  }
  for (auto& [key, e] : _entries) Release(e);
  Release(_placeholder.texture);
  Release(_white.texture);
}

// The surface is freed on every path, so callers read its size beforehand. `place` is touched only
// with `shared` and an atlas; otherwise it may be null. A failure returns a part with a null
// texture.
TexturePart TextureCache::MakeTexture(SDL_Surface* surface, bool shared, std::optional<TextureAtlas::Place>* place) {
  if (!surface) return {};
  if (shared && _atlas) {
    if ((*place = _atlas->Add(surface))) {
      const float side = TextureAtlas::kPageSide;
      const auto& r = (*place)->texels;
      SDL_FreeSurface(surface);
      return {(*place)->page, static_cast<float>(r.x) / side, static_cast<float>(r.y) / side,
              static_cast<float>(r.x + r.w) / side, static_cast<float>(r.y + r.h) / side};
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
  if (texture && _keepPixels) {
    SoftPicture picture(surface);
    if (picture.pixels()) _pixels.emplace(texture, std::move(picture));
  } else if (texture) {
    if (const auto middle = OpaqueMiddle(surface)) _opaque.emplace(texture, *middle);
  }
  SDL_FreeSurface(surface);
  return {texture};
}

// An atlas page is shared, so a placed entry gives back only its place; destroying the texture
// would take the page's other pictures with it.
void TextureCache::Release(const Entry& entry) {
  if (entry.place)
    _atlas->Remove(*entry.place);
  else
    Release(entry.part.texture);
}

// Both side maps must forget the pointer too: SDL may hand the same address to a later texture,
// and emplace() would then leave the old picture's data in place.
void TextureCache::Release(SDL_Texture* texture) {
  if (!texture) return;
  _pixels.erase(texture);
  _opaque.erase(texture);
  SDL_DestroyTexture(texture);
}

const SoftPicture* TextureCache::PixelsOf(SDL_Texture* texture) const {
  auto it = _pixels.find(texture);
  return it == _pixels.end() ? nullptr : &it->second;
}

const TexelRect* TextureCache::OpaqueTexels(SDL_Texture* texture) const {
  auto it = _opaque.find(texture);
  return it == _opaque.end() ? nullptr : &it->second;
}

float TextureCache::BucketScale(float scale, int* step) {
  int k = 0;
  if (scale > 0 && std::isfinite(scale))
    k = static_cast<int>(std::ceil(std::log(scale) / std::log(kBucketBase) - 1e-4f));
  k = std::clamp(k, kMinStep, kMaxStep);
  if (step) *step = k;
  return std::pow(kBucketBase, static_cast<float>(k));
}

TextureCache::RasterSize TextureCache::SvgRasterSize(Vec2 nativeSize, int step) {
  float scale = std::pow(kBucketBase, static_cast<float>(std::clamp(step, kMinStep, kMaxStep)));
  // The longer side is held to kMaxRasterSide, so several high steps can give the same size. Below
  // that, 100 x 50 at step 2 becomes 156.25 x 78.125, rounded up to 157 x 79.
  scale = std::min(scale, kMaxRasterSide / std::max(nativeSize.x, nativeSize.y));
  return {std::max(1, static_cast<int>(std::ceil(nativeSize.x * scale))),
          std::max(1, static_cast<int>(std::ceil(nativeSize.y * scale)))};
}

std::optional<TexturePart> TextureCache::Find(const std::string& key) {
  auto it = _entries.find(key);
  if (it == _entries.end()) return std::nullopt;
  it->second.lastUsed = _frame;
  return it->second.part.texture ? it->second.part : Placeholder();
}

TexturePart TextureCache::Sprite(std::string_view path, Vec2 pixelSize) {
  const PictureFile& file = _assets.Get(path);
  if (file.kind == PictureKind::Missing) return Placeholder();
  std::string key(path);
  int step = 0;
  if (file.kind == PictureKind::Svg) {
    // The larger ratio decides, so the raster covers both sides: 150 x 120 pixels of a 100 x 100
    // picture ask for 1.5, which is step 2. Other kinds have one size and use the bare path as
    // key.
    BucketScale(std::max(pixelSize.x / file.nativeSize.x, pixelSize.y / file.nativeSize.y), &step);
    key += '#';
    key += std::to_string(step);
  }
  if (auto t = Find(key)) return *t;
  if (Uploading(key)) {
    if (auto near = Neighbour(path, file.nativeSize, step)) return *near;
    ++_waiting;
    return TexturePart{};
  }

  SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
  SDL_Surface* surface = nullptr;
  if (file.kind == PictureKind::Svg) {
    const RasterSize size = SvgRasterSize(file.nativeSize, step);
    surface = _assets.TakePrepared(path, size.width, size.height);
    if (surface) {
      SDL_RWclose(rw);
      if (auto part = Arrived(std::move(key), surface)) return *part;
      if (auto near = Neighbour(path, file.nativeSize, step)) return *near;
      ++_waiting;
      return TexturePart{};
    }
    if (_assets.hurry) {
      // While the worker makes this size, a neighbouring one stands in for a frame or two.
      if (auto near = Neighbour(path, file.nativeSize, step)) {
        _assets.hurry(std::string(path), size.width, size.height);
        SDL_RWclose(rw);
        return *near;
      }
      if (madeAheadOnly) {
        // With none, a much smaller size is made first (a fraction of the work) to stand in
        // until this one is made; the picture is left out until then.
        _assets.hurry(std::string(path), size.width, size.height);
        // Six steps down is about a fifteenth of the texels, and within the eight steps
        // Neighbour() searches. At the lowest step or the kMaxRasterSide cap both sizes can be
        // equal, and one request is enough.
        const RasterSize quick = SvgRasterSize(file.nativeSize, step - kStandInStepsDown);
        if (quick.width < size.width) _assets.hurry(std::string(path), quick.width, quick.height);
        ++_waiting;
        SDL_RWclose(rw);
        return TexturePart{};
      }
    }
    if (!surface)
      surface = _assets.rasters().Get(path, file.bytes, size.width, size.height, [&] {
        ++_rasterisations;
        return IMG_LoadSizedSVG_RW(rw, size.width, size.height);
      });
  } else {
    surface = IMG_Load_RW(rw, 0);
  }
  SDL_RWclose(rw);
  // A null surface still goes to Remember(), which files the failure, so this is logged once per
  // key rather than every frame.
  if (!surface) spdlog::warn("sprite \"{}\" could not be rasterised: {}", path, SDL_GetError());
  return Remember(std::move(key), surface, false);
}

std::optional<TexturePart> TextureCache::Neighbour(std::string_view path, Vec2 nativeSize, int step) {
  std::string key(path);
  key += '#';
  const size_t base = key.size();
  // Larger first: drawn smaller, a picture stays sharp. A size made ahead and not taken yet
  // counts too.
  for (int off : {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 8, -8}) {
    key.resize(base);
    key += std::to_string(step + off);
    auto it = _entries.find(key);
    if (it != _entries.end() && it->second.part.texture) {
      it->second.lastUsed = _frame;
      return it->second.part;
    }
    const RasterSize size = SvgRasterSize(nativeSize, step + off);
    // A made size that Arrived() queues gives nothing to draw yet, so the search goes on to the
    // next offset.
    if (SDL_Surface* made = _assets.TakePrepared(path, size.width, size.height))
      if (auto part = Arrived(key, made)) return part;
  }
  return std::nullopt;
}

TexturePart TextureCache::Surface(std::string_view key, const std::function<SDL_Surface*()>& make) {
  std::string k = "@";
  k += key;
  if (auto t = Find(k)) return *t;
  SDL_Surface* surface = make ? make() : nullptr;
  return Remember(std::move(k), surface, true);
}

TexturePart TextureCache::Remember(std::string key, SDL_Surface* surface, bool isSurface) {
  Entry e;
  e.lastUsed = _frame;
  e.surface = isSurface;
  if (surface) {
    // Worked out before MakeTexture() frees the surface. A texel counts 4 bytes, or 8 with the
    // copy kept by keepPixels: 256 x 256 is 262144 or 524288.
    e.bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * (_keepPixels ? 8 : 4);
    e.part = MakeTexture(surface, true, &e.place);
    if (e.part.texture && !e.place) {  // an atlas page has these modes already
      SDL_SetTextureBlendMode(e.part.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e.part.texture, SDL_ScaleModeLinear);
    } else if (!e.part.texture) {
      e.bytes = 0;
      spdlog::warn("texture \"{}\" could not be created: {}", key, SDL_GetError());
    }
  }
  return Keep(std::move(key), e);
}

// An entry already under the key is overwritten without Release(), so it must not hold a texture.
// The new one carries this frame's number, which keeps TrimToBudget() from dropping it before it
// is drawn.
TexturePart TextureCache::Keep(std::string key, Entry e) {
  _bytes += e.bytes;
  const TexturePart part = e.part;
  _entries[std::move(key)] = e;
  if (_bytes > _budget) TrimToBudget();
  return part.texture ? part : Placeholder();
}

std::optional<TexturePart> TextureCache::Arrived(std::string key, SDL_Surface* surface) {
  if (!madeAheadOnly || _keepPixels || static_cast<long>(surface->w) * surface->h <= kSlicedUploadTexels)
    return Remember(std::move(key), surface, false);
  _uploads.push_back({std::move(key), surface});
  return std::nullopt;
}

bool TextureCache::Uploading(const std::string& key) const {
  return std::any_of(_uploads.begin(), _uploads.end(), [&](const PendingUpload& u) { return u.key == key; });
}

// Works on the front picture until its last row is up, then on the next. The first slice goes
// ahead even with no time left, so a call always makes progress. The result is true also when this
// call emptied the queue.
bool TextureCache::Upload(double seconds) {
  if (_uploads.empty()) return false;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (bool first = true; !_uploads.empty(); first = false) {
    PendingUpload& upload = _uploads.front();
    SDL_Surface* s = upload.surface;
    if (!upload.texture) {
      upload.texture = SDL_CreateTexture(_renderer, s->format->format, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
      if (!upload.texture) {
        // Not a format the renderer takes as it is: uploaded whole, converted.
        std::string key = std::move(upload.key);
        _uploads.pop_front();
        Remember(std::move(key), s, false);
        continue;
      }
    }
    const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
    const double perRow = upload.rowsDone > 0 ? upload.secondsSoFar / upload.rowsDone : 0;
    // A slice never starts where not even its one row would fit.
    if (!first && (left <= 0 || perRow > left)) break;
    // If 16 rows took 2 ms, a row costs 0.125 ms; with 6 ms left 48 rows would fit, but twice the
    // last slice allows 32. A picture with nothing timed yet starts with kFirstSliceRows.
    int rows = perRow > 0 ? std::min(static_cast<int>(left / perRow), 2 * upload.lastRows) : kFirstSliceRows;
    rows = std::clamp(rows, 1, s->h - upload.rowsDone);
    const SDL_Rect slice{0, upload.rowsDone, s->w, rows};
    const auto began = Clock::now();
    const bool sent =
        SDL_UpdateTexture(upload.texture, &slice, static_cast<const Uint8*>(s->pixels) + upload.rowsDone * s->pitch,
                          s->pitch) == 0;
    upload.secondsSoFar += std::chrono::duration<double>(Clock::now() - began).count();
    upload.rowsDone += rows;
    upload.lastRows = rows;
    if (!sent) {
      spdlog::warn("texture \"{}\" could not be uploaded: {}", upload.key, SDL_GetError());
      SDL_DestroyTexture(std::exchange(upload.texture, nullptr));
      // Counting all rows as done ends the upload: Uploaded() then files an entry without a
      // texture, which draws as the placeholder.
      upload.rowsDone = s->h;
    }
    if (upload.rowsDone < s->h) continue;
    Uploaded(upload);
    _uploads.pop_front();
  }
  return true;
}

// Does for a sliced picture what MakeTexture() and Remember() do for a whole one, so modes, byte
// count and opaque middle must agree with theirs. Arrived() queues nothing with keepPixels, hence
// 4 bytes a texel.
void TextureCache::Uploaded(PendingUpload& upload) {
  Entry e;
  e.lastUsed = _frame;
  if (upload.texture) {
    e.part = {upload.texture};
    e.bytes = static_cast<size_t>(upload.surface->w) * static_cast<size_t>(upload.surface->h) * 4;
    SDL_SetTextureBlendMode(upload.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(upload.texture, SDL_ScaleModeLinear);
    if (const auto middle = OpaqueMiddle(upload.surface)) _opaque.emplace(upload.texture, *middle);
  }
  SDL_FreeSurface(upload.surface);
  Keep(std::move(upload.key), e);
}

// Entries used this frame are spared, as their textures may already be handed out, so one frame's
// pictures alone can exceed the budget. Entries without a texture have no bytes to give and stay.
// Erasing one element leaves the other iterators into the map valid.
void TextureCache::TrimToBudget() {
  std::vector<std::unordered_map<std::string, Entry>::iterator> idle;
  for (auto it = _entries.begin(); it != _entries.end(); ++it)
    if (it->second.part.texture && it->second.lastUsed < _frame) idle.push_back(it);
  std::sort(idle.begin(), idle.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
  for (auto it : idle) {
    if (_bytes <= _budget) break;
    _bytes -= it->second.bytes;
    Release(it->second);
    _entries.erase(it);
  }
}

void TextureCache::EndFrame() {
  ++_frame;
  _waiting = 0;
  if (_frame % 60 != 0) return;
  for (auto it = _entries.begin(); it != _entries.end();) {
    // Checked every 60 frames, so an unused surface goes 301 to 360 frames after its last use.
    // Sprites leave only through TrimToBudget().
    if (it->second.surface && it->second.lastUsed + kSurfaceIdleFrames < _frame) {
      Release(it->second);
      _bytes -= it->second.bytes;
      it = _entries.erase(it);
    } else {
      ++it;
    }
  }
}

// The placeholder is drawn with nearest sampling, and the white texture blends: textures of their own.
TexturePart TextureCache::Placeholder() {
  // Made on first use; if that fails the texture stays null and the next call tries again.
  if (!_placeholder.texture) {
    _placeholder = MakeTexture(Checker(), false, nullptr);
    if (_placeholder.texture) SDL_SetTextureScaleMode(_placeholder.texture, SDL_ScaleModeNearest);
  }
  return _placeholder;
}

TexturePart TextureCache::White() {
  if (!_white.texture) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    _white = MakeTexture(s, false, nullptr);
    if (_white.texture) SDL_SetTextureBlendMode(_white.texture, SDL_BLENDMODE_BLEND);
  }
  return _white;
}

}  // namespace engine
