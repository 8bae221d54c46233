/*
 * Draws sprites, made surfaces, fills and triangles. Rects in logical points become pixel
 * positions through the viewport, then the shapes go to one of two back ends. The software blitter
 * takes a textured shape when it is present and the cache has the texture's pixels; other textured
 * shapes reach SDL through SdlGeometry(). Without the blitter an opaque fill is held back in
 * _heldFill, so that the part an opaque picture hides need not be painted. Flush() has to follow
 * the last draw of a frame, or a held fill stays unpainted.
 */
#include "engine/render/detail/SdlPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Overdraw.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/TextureCache.h"
#include "engine/render/detail/SoftwareBlitter.h"

namespace engine {

namespace {

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
constexpr float kTwoPi = 6.2831853f;
constexpr float kFarPixels = 1e6f;

SDL_FPoint Point(Vec2 v) { return {v.x, v.y}; }

}  // namespace

// _soft stays null unless the blitter is available and has a target, so code that finds _soft set
// uses its target without checking again.
SdlPainter::SdlPainter(SDL_Renderer* renderer, TextureCache& textures, SpriteAssets& assets, const Viewport& viewport,
                       SoftwareBlitter* software)
    : _renderer(renderer),
      _textures(textures),
      _assets(assets),
      _viewport(viewport),
      _soft(SoftwareBlitter::kAvailable && software && software->target() ? software : nullptr) {}

SDL_Color SdlPainter::ToSdl(Color c) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Vec2 SdlPainter::SpriteSize(std::string_view path) { return _assets.Get(path).nativeSize; }

// Writes pixel positions in the order top-left, top-right, bottom-right, bottom-left of the
// picture, which kQuadIndices relies on. At 90 degrees the picture's top-left corner ends at the
// lower left. An angle of 0 has a sine of exactly 0, so upright edges keep equal coordinates,
// which FlushUnder() compares with ==.
void SdlPainter::Corners(const Rect& rect, float angleDegrees, Vec2 out[4]) const {
  const Vec2 c = rect.Center();
  const float hw = rect.w * 0.5f, hh = rect.h * 0.5f;
  const Vec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  // y points down on screen, so a counter-clockwise turn is (x cos + y sin, -x sin + y cos).
  const float r = angleDegrees * kDegToRad;
  const float cs = std::cos(r), sn = std::sin(r);
  for (int i = 0; i < 4; ++i) {
    const Vec2 p{c.x + local[i].x * cs + local[i].y * sn, c.y - local[i].x * sn + local[i].y * cs};
    out[i] = _viewport.LogicalToPixel(p);
  }
}

TexturePart SdlPainter::SpriteTexture(std::string_view path, const Rect& rect) {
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
  // Asks for the size of the full rect, not of the filled part, so a growing bar keeps to one
  // raster size.
  const TexturePart texture = SpriteTexture(path, rect);
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    Rect part = rect;
    float u1 = 1, v0 = 0;
    if (method == FillMethod::Horizontal) {
      part.w = rect.w * amount;
      u1 = amount;
    } else {
      part.h = rect.h * amount;
      // Filled from the bottom up, with the picture cropped by the same share rather than
      // squeezed: y 100, height 80 and amount 0.25 give a part at y 160, 20 high, with v from 0.75
      // to 1.
      part.y = rect.y + rect.h - part.h;
      v0 = 1 - amount;
    }
    Vec2 corners[4];
    Corners(part, 0, corners);
    DrawQuadUv(texture, corners, tint, {0, v0, u1, 1});
    return;
  }
  // Radial: a fan from the centre, clockwise from twelve o'clock, with a vertex at every
  // corner the sweep passes so the edges stay on the rectangle.
  const float hw = rect.w * 0.5f, hh = rect.h * 0.5f;
  const float corner = std::atan2(hw, hh);
  const float end = amount * kTwoPi;
  float sweep[7];
  int n = 0;
  // For a rect of positive size `corner` lies between 0 and a quarter turn, so these angles rise
  // and `end` comes last. A square at amount 0.5 keeps 0, 45 and 135 degrees and adds 180: four
  // rim points, three triangles.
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
    // The distance along the ray to whichever edge it meets first: with hw and hh 10 at 45
    // degrees, 10 / 0.707 = 14.14, which lands on the corner. A direction component near zero
    // never reaches its edge, so that edge counts as very far.
    const float t =
        std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
    _scratch.push_back(vertexAt(rect.Center() + Vec2{dx * t, dy * t}));
    if (i > 0) _scratchIndices.insert(_scratchIndices.end(), {0, i, i + 1});
  }
  DrawTriangles(texture, _scratch, _scratchIndices);
}

void SdlPainter::FillRect(const Rect& rect, Color color) {
  const SDL_Color c = ToSdl(color);
  const Vec2 p = _viewport.LogicalToPixel({rect.x, rect.y});
  const SDL_FRect r{p.x, p.y, rect.w * _viewport.scale, rect.h * _viewport.scale};
  if (_soft) {
    _soft->Fill(TargetClip(), r, c);
    return;
  }
  // An earlier held fill lies under this one and has to be painted first. A held fill uses the
  // clip rect and target the renderer has when it is painted, so flush before changing those.
  Flush();
  if (c.a == 255)
    _heldFill = HeldFill{r, c};
  else
    PaintFill(r, c);
}

void SdlPainter::PaintFill(const SDL_FRect& rect, SDL_Color color) {
  SDL_SetRenderDrawBlendMode(_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(_renderer, &rect);
}

void SdlPainter::Flush() {
  if (!_heldFill) return;
  const HeldFill fill = *_heldFill;
  _heldFill.reset();
  PaintFill(fill.rect, fill.color);
}

// Paints the held fill just before a textured quad goes over it, leaving out what the quad's
// opaque middle will cover. The quad has to be drawn right after, or the gap shows.
void SdlPainter::FlushUnder(const TexturePart& texture, const Vec2 corners[4], SDL_Color tint, UvRect uv) {
  if (!_heldFill) return;
  const TexelRect* opaque = texture.whole() ? _textures.OpaqueTexels(texture.texture) : nullptr;
  // Only an opaque, upright, unflipped picture drawn whole hides what lies under its middle.
  const bool upright = corners[0].y == corners[1].y && corners[2].y == corners[3].y && corners[0].x == corners[3].x &&
                       corners[1].x == corners[2].x && corners[0].x < corners[1].x && corners[0].y < corners[3].y;
  if (!opaque || tint.a != 255 || !upright || uv.u0 != 0 || uv.v0 != 0 || uv.u1 != 1 || uv.v1 != 1) {
    Flush();
    return;
  }
  int w = 0, h = 0;
  SDL_QueryTexture(texture.texture, nullptr, nullptr, &w, &h);
  const Rect quad{corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[3].y - corners[0].y};
  const Rect hidden = OpaquePixels(quad, {static_cast<float>(w), static_cast<float>(h)}, *opaque);
  const HeldFill fill = *_heldFill;
  _heldFill.reset();
  for (const Rect& part : Uncovered({fill.rect.x, fill.rect.y, fill.rect.w, fill.rect.h}, hidden))
    PaintFill({part.x, part.y, part.w, part.h}, fill.color);
}

void SdlPainter::DrawSurface(std::string_view key, const std::function<SDL_Surface*()>& make, const Rect& rect,
                             float angleDegrees, Color tint) {
  Vec2 corners[4];
  Corners(rect, angleDegrees, corners);
  DrawQuad(_textures.Surface(key, make), corners, tint);
}

void SdlPainter::DrawQuad(const TexturePart& texture, const Vec2 corners[4], Color tint, bool flipX, bool flipY) {
  const float u0 = flipX ? 1.0f : 0.0f, v0 = flipY ? 1.0f : 0.0f;
  DrawQuadUv(texture, corners, tint, {u0, v0, 1 - u0, 1 - v0});
}

void SdlPainter::DrawQuadUv(const TexturePart& texture, const Vec2 corners[4], Color tint, UvRect uv) {
  const SDL_Color color = ToSdl(tint);
  if (color.a == 0 || !texture.texture) return;  // no texture: a picture still being made
  if (!Drawable(corners)) return;
  if (const SoftPicture* picture = SoftwareTexture(texture)) {
    _soft->Quad(TargetClip(), *picture, corners, color, uv);
    return;
  }
  FlushUnder(texture, corners, color, uv);
  const SDL_Vertex v[4] = {{Point(corners[0]), color, {uv.u0, uv.v0}},
                           {Point(corners[1]), color, {uv.u1, uv.v0}},
                           {Point(corners[2]), color, {uv.u1, uv.v1}},
                           {Point(corners[3]), color, {uv.u0, uv.v1}}};
  SdlGeometry(texture, v, 4, kQuadIndices, 6);
}

// The order keeps shapes of both back ends stacked as they were drawn: the blitter's recorded
// shapes are finished before SDL draws, and SDL's own batch is flushed afterwards, or the
// blitter's next shapes could end up beneath it.
void SdlPainter::SdlGeometry(const TexturePart& texture, const SDL_Vertex* vertices, int count, const int* indices,
                             int indexCount) {
  if (_soft) _soft->Finish();  // what is recorded lies underneath
  Flush();
  if (!texture.whole()) {
    // Mapped in a separate buffer, as `vertices` may point into _scratch or a caller's const data.
    // With u0 0.25 and u1 0.5, a u of 0.5 becomes 0.375.
    _mapped.assign(vertices, vertices + count);
    for (SDL_Vertex& v : _mapped) v.tex_coord = {texture.U(v.tex_coord.x), texture.V(v.tex_coord.y)};
    vertices = _mapped.data();
  }
  SDL_RenderGeometry(_renderer, texture.texture, vertices, count, indices, indexCount);
  if (_soft) SDL_RenderFlush(_renderer);
}

void SdlPainter::Clear(Color c) {
  const SDL_Color s = ToSdl(c);
  if (_soft) {
    _soft->Clear(s);
    return;
  }
  // SDL_RenderClear ignores the clip rect, so nothing of the held fill could remain.
  _heldFill.reset();  // painted over whole
  SDL_SetRenderDrawColor(_renderer, s.r, s.g, s.b, 255);
  SDL_RenderClear(_renderer);
}

bool SdlPainter::Drawable(const Vec2 corners[4]) {
  for (int i = 0; i < 4; ++i)
    if (!(std::abs(corners[i].x) < kFarPixels && std::abs(corners[i].y) < kFarPixels)) return false;  // NaN too
  return true;
}

const SoftPicture* SdlPainter::SoftwareTexture(const TexturePart& texture) {
  return _soft ? _textures.PixelsOf(texture.texture) : nullptr;
}

SDL_Rect SdlPainter::TargetClip() {
  SDL_Rect clip;
  SDL_RenderGetClipRect(_renderer, &clip);
  // SDL reports an empty rect when clipping is off, which here means the whole target. Needs _soft
  // to be set.
  if (SDL_RectEmpty(&clip)) clip = {0, 0, _soft->target()->w, _soft->target()->h};
  return clip;
}

// Every four vertices are one quad, in the order Corners() writes; one to three left over are
// ignored. The blitter path passes on the positions and the first vertex's colour only, so a quad
// has to be of one colour.
void SdlPainter::DrawQuads(const TexturePart& texture, const std::vector<SDL_Vertex>& corners) {
  const size_t quads = corners.size() / 4;
  if (const SoftPicture* picture = SoftwareTexture(texture)) {
    const SDL_Rect clip = TargetClip();
    for (size_t q = 0; q < quads; ++q) {
      const SDL_Vertex* v = &corners[q * 4];
      const Vec2 c[4] = {{v[0].position.x, v[0].position.y},
                         {v[1].position.x, v[1].position.y},
                         {v[2].position.x, v[2].position.y},
                         {v[3].position.x, v[3].position.y}};
      if (Drawable(c)) _soft->Quad(clip, *picture, c, v[0].color);
    }
    return;
  }
  _scratchIndices.clear();
  for (size_t q = 0; q < quads; ++q) {
    const int base = static_cast<int>(q * 4);
    for (int i : kQuadIndices) _scratchIndices.push_back(base + i);
  }
  DrawTriangles(texture, corners, _scratchIndices);
}

void SdlPainter::DrawTriangles(const TexturePart& texture, const std::vector<SDL_Vertex>& vertices,
                               const std::vector<int>& indices) {
  if (vertices.empty() || indices.empty() || !texture.texture) return;
  if (DrawTrianglesDirect(texture, vertices, indices)) return;
  SdlGeometry(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
              static_cast<int>(indices.size()));
}

// Every reason to refuse is checked before the first triangle is drawn, so after false
// DrawTriangles() can hand the whole batch to SDL with nothing drawn twice. The blitter takes one
// colour per triangle, so a batch of mixed colours is refused. `vertices` must not be empty.
bool SdlPainter::DrawTrianglesDirect(const TexturePart& texture, const std::vector<SDL_Vertex>& vertices,
                                     const std::vector<int>& indices) {
  const SDL_Color color = vertices[0].color;
  for (const SDL_Vertex& v : vertices)
    if (v.color.r != color.r || v.color.g != color.g || v.color.b != color.b || v.color.a != color.a) return false;
  for (int i : indices)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
  const SoftPicture* picture = SoftwareTexture(texture);
  if (!picture) return false;
  const SDL_Rect clip = TargetClip();
  // Whole triples only; one or two indices left over are ignored.
  for (size_t t = 0; t + 3 <= indices.size(); t += 3) {
    Vec2 c[3], uv[3];
    for (int k = 0; k < 3; ++k) {
      const SDL_Vertex& v = vertices[static_cast<size_t>(indices[t + static_cast<size_t>(k)])];
      c[k] = {v.position.x, v.position.y};
      uv[k] = {v.tex_coord.x, v.tex_coord.y};
    }
    _soft->Triangle(clip, *picture, c, uv, color);
  }
  return true;
}

}  // namespace engine
