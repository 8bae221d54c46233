/*
 * Makes a private RGBA32 copy of a picture, multiplies its colours by alpha and wraps a convex
 * outline around the visible texels. One pass over the rows does the multiplying and also measures
 * how far the visible texels reach in each direction; those reaches then cut a box down to the
 * outline. The object owns its surface and passes it on when moved.
 */
#include "engine/render/SoftPicture.h"

#include <SDL_surface.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace engine {

namespace {

// Keeps float rounding in the blitter from shaving off the outermost texels.
constexpr float kSlack = 1e-3f;

}  // namespace

SoftPicture::SoftPicture(const SDL_Surface* source) {
  if (!source) return;
  _pixels = SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(source), SDL_PIXELFORMAT_RGBA32, 0);
  if (!_pixels) return;
  // How far the visible texels reach along each direction: the outline is the texture's
  // rectangle cut by a line across each direction at that reach.
  std::array<Vec2, kDirections> dirs;
  std::array<float, kDirections> reach;
  for (int i = 0; i < kDirections; ++i) {
    const double a = i * 2 * 3.14159265358979323846 / kDirections;
    dirs[static_cast<size_t>(i)] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
  }
  // Starts below any possible value, so the first visible texel sets every reach.
  reach.fill(-std::numeric_limits<float>::infinity());
  bool visible = false;
  for (int y = 0; y < _pixels->h; ++y) {
    auto* row = static_cast<uint8_t*>(_pixels->pixels) + static_cast<ptrdiff_t>(y) * _pixels->pitch;
    int first = -1, last = -1;
    for (int x = 0; x < _pixels->w; ++x) {
      uint8_t* p = row + x * 4;  // R, G, B, A in memory
      const unsigned a = p[3];
      // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255 leaves
      // the colour unchanged and alpha 0 clears it.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
      if (a == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    visible = true;
    for (int i = 0; i < kDirections; ++i) {
      const Vec2 d = dirs[static_cast<size_t>(i)];
      float& r = reach[static_cast<size_t>(i)];
      // The farthest point of a row in any direction is at one of its ends, so the texels between
      // can be ignored. A texel covers a unit square, hence the + 1: one at x = 3 reaches to 4.
      for (float px : {static_cast<float>(first), static_cast<float>(last + 1)})
        for (float py : {static_cast<float>(y), static_cast<float>(y + 1)}) r = std::max(r, d.x * px + d.y * py);
    }
  }
  // The pixels are kept, but the outline stays as it was default-constructed.
  if (!visible) return;
  _outline = ConvexPolygon::Box(-kSlack, -kSlack, static_cast<float>(_pixels->w) + kSlack,
                                static_cast<float>(_pixels->h) + kSlack);
  for (int i = 0; i < kDirections; ++i)
    _outline.Cut(dirs[static_cast<size_t>(i)].x, dirs[static_cast<size_t>(i)].y,
                 reach[static_cast<size_t>(i)] + kSlack);
}

int SoftPicture::width() const { return _pixels ? _pixels->w : 0; }
int SoftPicture::height() const { return _pixels ? _pixels->h : 0; }

SoftPicture::~SoftPicture() { Release(); }

// Only the surface changes owner; the outline is copied, so the source keeps its outline but has
// no pixels.
SoftPicture::SoftPicture(SoftPicture&& other) noexcept
    : _pixels(std::exchange(other._pixels, nullptr)), _outline(other._outline) {}

SoftPicture& SoftPicture::operator=(SoftPicture&& other) noexcept {
  // Without this test, assigning an object to itself would free its own surface.
  if (this != &other) {
    Release();
    _pixels = std::exchange(other._pixels, nullptr);
    _outline = other._outline;
  }
  return *this;
}

void SoftPicture::Release() {
  if (_pixels) SDL_FreeSurface(_pixels);
  _pixels = nullptr;
}

}  // namespace engine
