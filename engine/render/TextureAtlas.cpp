#include "engine/render/TextureAtlas.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

namespace {

// Pages and pictures are kept in the byte order WebGL takes as it is (RGBA): one shader for all.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ABGR8888;

// `surface` in kFormat inside a one-texel border repeating its edge texels.
SDL_Surface* Bordered(SDL_Surface* surface) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, surface->w + 2, surface->h + 2, 32, kFormat);
  if (!out) return nullptr;
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
  SDL_Rect inside{1, 1, surface->w, surface->h};
  if (SDL_BlitSurface(surface, nullptr, out, &inside) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  auto* px = static_cast<Uint8*>(out->pixels);
  const int pitch = out->pitch;
  for (int y = 1; y <= surface->h; ++y) {
    Uint8* row = px + y * pitch;
    SDL_memcpy(row, row + 4, 4);
    SDL_memcpy(row + (out->w - 1) * 4, row + (out->w - 2) * 4, 4);
  }
  SDL_memcpy(px, px + pitch, static_cast<size_t>(pitch));
  SDL_memcpy(px + (out->h - 1) * pitch, px + (out->h - 2) * pitch, static_cast<size_t>(pitch));
  return out;
}

}  // namespace

TextureAtlas::TextureAtlas(SDL_Renderer* renderer) : _renderer(renderer) {}

TextureAtlas::~TextureAtlas() {
  for (Page& page : _pages) SDL_DestroyTexture(page.texture);
}

std::optional<TextureAtlas::Place> TextureAtlas::Add(SDL_Surface* surface) {
  if (!surface || surface->w > kMaxSide || surface->h > kMaxSide || surface->w < 1 || surface->h < 1)
    return std::nullopt;
  SDL_Surface* bordered = Bordered(surface);
  if (!bordered) return std::nullopt;
  std::optional<Place> place;
  for (Page& page : _pages)
    if ((place = Put(page, bordered))) break;
  if (!place && pages() < kMaxPages) {
    SDL_Texture* texture = SDL_CreateTexture(_renderer, kFormat, SDL_TEXTUREACCESS_STATIC, kPageSide, kPageSide);
    if (texture) {
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
      _pages.push_back({texture, {}, 0});
      place = Put(_pages.back(), bordered);
    } else {
      spdlog::debug("no atlas page ({}): pictures keep textures of their own", SDL_GetError());
    }
  }
  SDL_FreeSurface(bordered);
  return place;
}

// Pictures go on the first row of room as tall as they are, or not much taller; else on a new row.
std::optional<TextureAtlas::Place> TextureAtlas::Put(Page& page, SDL_Surface* bordered) {
  const int w = bordered->w, h = bordered->h;
  Shelf* shelf = nullptr;
  for (Shelf& s : page.shelves)
    if (s.height >= h && s.height <= h + h / 4 + 2 && s.x + w <= kPageSide) {
      shelf = &s;
      break;
    }
  if (!shelf) {
    if (page.top + h > kPageSide) return std::nullopt;
    page.shelves.push_back({page.top, h, 0, 0});
    page.top += h;
    shelf = &page.shelves.back();
  }
  const SDL_Rect at{shelf->x, shelf->y, w, h};
  if (SDL_UpdateTexture(page.texture, &at, bordered->pixels, bordered->pitch) != 0) return std::nullopt;
  shelf->x += w;
  ++shelf->pictures;
  return Place{page.texture, {at.x + 1, at.y + 1, w - 2, h - 2}};
}

void TextureAtlas::Remove(const Place& place) {
  for (Page& page : _pages) {
    if (page.texture != place.page) continue;
    for (Shelf& s : page.shelves) {
      if (place.texels.y - 1 != s.y) continue;
      if (--s.pictures == 0) s.x = 0;
      break;
    }
    // Empty rows at the foot of the page give their height back.
    while (!page.shelves.empty() && page.shelves.back().pictures == 0) {
      page.top = page.shelves.back().y;
      page.shelves.pop_back();
    }
    return;
  }
}

}  // namespace engine
