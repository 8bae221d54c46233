/*
 * Turns rectangles in logical points into textured geometry in output pixels. Sprites and surfaces
 * pass through Corners and DrawQuad, which offers the quad to BlitDirect first and gives it to SDL
 * when that declines. Filled sprites and batches of triangles build their own vertices, with two
 * scratch vectors reused between calls to save allocations. Pixels written directly and geometry
 * queued in SDL share one target, so SDL's queue is flushed before each direct write to keep the
 * drawing order.
 */
#include "engine/render/SdlPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SoftwareBlitter.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
constexpr float kTwoPi = 6.2831853f;
constexpr float kFarPixels = 1e6f;

SDL_FPoint Point(Vec2 v) { return {v.x, v.y}; }

}  // namespace

// The viewport is copied, but the texture cache and assets are held by reference and must outlive
// the painter.
SdlPainter::SdlPainter(SDL_Renderer* renderer, TextureCache& textures, SpriteAssets& assets, const Viewport& viewport,
                       SDL_Surface* softwareTarget)
    : _renderer(renderer), _textures(textures), _assets(assets), _viewport(viewport), _target(softwareTarget) {}

SDL_Color SdlPainter::ToSdl(Color c) {
  // Clamps first, then rounds to nearest: 0.5 gives 127.5 and so 128, and 1.2 gives 255.
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Vec2 SdlPainter::SpriteSize(std::string_view path) { return _assets.Get(path).nativeSize; }

void SdlPainter::Corners(const Rect& rect, float angleDegrees, Vec2 out[4]) const {
  const Vec2 c = rect.Center();
  const float hw = rect.w * 0.5f, hh = rect.h * 0.5f;
  const Vec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  // y points down on screen, so a counter-clockwise turn is (x cos + y sin, -x sin + y cos).
  const float r = angleDegrees * kDegToRad;
  const float cs = std::cos(r), sn = std::sin(r);
  for (int i = 0; i < 4; ++i) {
    // At 90 degrees cos is 0 and sin is 1, so the top-left offset (-hw, -hh) becomes (-hh, hw): it
    // lands at the bottom left, a counter-clockwise turn as seen on screen.
    const Vec2 p{c.x + local[i].x * cs + local[i].y * sn, c.y - local[i].x * sn + local[i].y * cs};
    out[i] = _viewport.LogicalToPixel(p);
  }
}

// Asks for the texture by its size in output pixels. A negative width or height counts by its
// magnitude.
SDL_Texture* SdlPainter::SpriteTexture(std::string_view path, const Rect& rect) {
  return _textures.Sprite(path, {std::abs(rect.w) * _viewport.scale, std::abs(rect.h) * _viewport.scale});
}

void SdlPainter::DrawSprite(std::string_view path, const Rect& rect, float angleDegrees, Color tint) {
  Vec2 corners[4];
  Corners(rect, angleDegrees, corners);
  DrawQuad(SpriteTexture(path, rect), corners, tint);
}

void SdlPainter::DrawSpriteFilled(std::string_view path, const Rect& rect, Color tint, FillMethod method,
                                  float amount) {
  amount = Clamp01(amount);
  if (amount <= 0) return;
  // Uses the whole rectangle, not the filled part, so the requested texture size stays the same
  // while the amount changes.
  SDL_Texture* texture = SpriteTexture(path, rect);
  // Straight fills shrink the rectangle and the texture range together, so the picture is cropped
  // rather than squeezed. Horizontal grows from the left and vertical from the bottom: with y =
  // 10, h = 40 and amount 0.25, the part has h = 10 and y = 40, and v starts at 0.75.
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    Rect part = rect;
    float u1 = 1, v0 = 0;
    if (method == FillMethod::Horizontal) {
      part.w = rect.w * amount;
      u1 = amount;
    } else {
      part.h = rect.h * amount;
      part.y = rect.y + rect.h - part.h;
      v0 = 1 - amount;
    }
    Vec2 corners[4];
    Corners(part, 0, corners);
    const SDL_Color color = ToSdl(tint);
    const Vec2 uv[4] = {{0, v0}, {u1, v0}, {u1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {Point(corners[i]), color, Point(uv[i])};
    SDL_RenderGeometry(_renderer, texture, v, 4, kQuadIndices, 6);
    return;
  }
  // Radial: a fan from the centre, clockwise from twelve o'clock, with a vertex at every
  // corner the sweep passes so the edges stay on the rectangle.
  const float hw = rect.w * 0.5f, hh = rect.h * 0.5f;
  // Angle from twelve o'clock to the top-right corner, hence half the width over half the height.
  // The other three corners follow by symmetry.
  const float corner = std::atan2(hw, hh);
  const float end = amount * kTwoPi;
  float sweep[7];
  int n = 0;
  // The angles ascend, so those before `end` are the ones the sweep has passed. For a square at
  // amount 0.25 that keeps 0 and pi/4, then `end` adds pi/2: three rim points, two triangles. At
  // most six of the seven slots are used.
  for (float a : {0.0f, corner, kTwoPi / 2 - corner, kTwoPi / 2 + corner, kTwoPi - corner})
    if (a < end) sweep[n++] = a;
  sweep[n++] = end;
  const SDL_Color color = ToSdl(tint);
  auto vertexAt = [&](Vec2 p) {
    const Vec2 uv{rect.w != 0 ? (p.x - rect.x) / rect.w : 0, rect.h != 0 ? (p.y - rect.y) / rect.h : 0};
    return SDL_Vertex{Point(_viewport.LogicalToPixel(p)), color, Point(uv)};
  };
  _scratch.clear();
  _scratchIndices.clear();
  _scratch.push_back(vertexAt(rect.Center()));
  for (int i = 0; i < n; ++i) {
    const float dx = std::sin(sweep[i]), dy = -std::cos(sweep[i]);
    // Distance along the ray to the nearer of the vertical and horizontal edges. A ray almost
    // parallel to a pair of edges gets a huge distance for it, which avoids dividing by zero and
    // lets the other pair decide.
    const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
    _scratch.push_back(vertexAt(rect.Center() + Vec2{dx * t, dy * t}));
    // Vertex 0 is the centre, so sweep point i sits at index i + 1 and its predecessor at i.
    if (i > 0) _scratchIndices.insert(_scratchIndices.end(), {0, i, i + 1});
  }
  DrawTriangles(texture, _scratch, _scratchIndices);
}

void SdlPainter::FillRect(const Rect& rect, Color color) {
  const SDL_Color c = ToSdl(color);
  // An opaque colour simply overwrites, so blending is needed only below full alpha.
  SDL_SetRenderDrawBlendMode(_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
  const Vec2 p = _viewport.LogicalToPixel({rect.x, rect.y});
  const SDL_FRect r{p.x, p.y, rect.w * _viewport.scale, rect.h * _viewport.scale};
  SDL_RenderFillRectF(_renderer, &r);
}

void SdlPainter::DrawSurface(std::string_view key, const std::function<SDL_Surface*()>& make, const Rect& rect,
                             float angleDegrees, Color tint) {
  Vec2 corners[4];
  Corners(rect, angleDegrees, corners);
  DrawQuad(_textures.Surface(key, make), corners, tint);
}

void SdlPainter::DrawQuad(SDL_Texture* texture, const Vec2 corners[4], Color tint, bool flipX, bool flipY) {
  const SDL_Color color = ToSdl(tint);
  if (color.a == 0) return;
  if (!Drawable(corners)) return;
  // Comes after the alpha and range checks, so neither path receives an invisible or runaway quad
  // from here.
  if (BlitDirect(texture, corners, color, flipX, flipY)) return;
  const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
  const float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
  const SDL_Vertex v[4] = {{Point(corners[0]), color, {u0, v0}},
                           {Point(corners[1]), color, {u1, v0}},
                           {Point(corners[2]), color, {u1, v1}},
                           {Point(corners[3]), color, {u0, v1}}};
  SDL_RenderGeometry(_renderer, texture, v, 4, kQuadIndices, 6);
}

bool SdlPainter::Drawable(const Vec2 corners[4]) {
  for (int i = 0; i < 4; ++i)
    if (!(std::abs(corners[i].x) < kFarPixels && std::abs(corners[i].y) < kFarPixels)) return false;  // NaN too
  return true;
}

bool SdlPainter::BlitDirect(SDL_Texture* texture, const Vec2 corners[4], SDL_Color color, bool flipX, bool flipY) {
  // Only turned quads are taken; upright ones stay with SDL.
  if (!SoftwareBlitter::kAvailable || !_target || SoftwareBlitter::Upright(corners)) return false;
  const SDL_Surface* pixels = _textures.PixelsOf(texture);
  if (!pixels) return false;
  SDL_RenderFlush(_renderer);  // what SDL has queued lies underneath
  SDL_Rect clip;
  SDL_RenderGetClipRect(_renderer, &clip);
  // SDL reports an empty rectangle when clipping is off, which here means the whole target.
  if (SDL_RectEmpty(&clip)) clip = {0, 0, _target->w, _target->h};
  SoftwareBlitter::Quad(_target, clip, pixels, corners, color, flipX, flipY);
  return true;
}

void SdlPainter::DrawQuads(SDL_Texture* texture, const std::vector<SDL_Vertex>& corners) {
  const size_t quads = corners.size() / 4;
  // Quads are handled one by one in this branch, so those SDL has to draw keep their place among
  // the direct ones. A direct quad takes its colour from its first vertex and ignores texture
  // coordinates, so each quad should show the whole picture in one colour.
  if (_target && _textures.PixelsOf(texture)) {
    for (size_t q = 0; q < quads; ++q) {
      const SDL_Vertex* v = &corners[q * 4];
      const Vec2 c[4] = {{v[0].position.x, v[0].position.y}, {v[1].position.x, v[1].position.y},
                         {v[2].position.x, v[2].position.y}, {v[3].position.x, v[3].position.y}};
      if (!BlitDirect(texture, c, v[0].color, false, false))
        SDL_RenderGeometry(_renderer, texture, v, 4, kQuadIndices, 6);
    }
    return;
  }
  _scratchIndices.clear();
  for (size_t q = 0; q < quads; ++q) {
    // Quad 2 starts at vertex 8 and gets the indices 8, 9, 10, 8, 10, 11. Leftover vertices that
    // do not make up a full quad are dropped.
    const int base = static_cast<int>(q * 4);
    for (int i : kQuadIndices) _scratchIndices.push_back(base + i);
  }
  DrawTriangles(texture, corners, _scratchIndices);
}

void SdlPainter::DrawTriangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                               const std::vector<int>& indices) {
  if (vertices.empty() || indices.empty()) return;
  SDL_RenderGeometry(_renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

}  // namespace engine
