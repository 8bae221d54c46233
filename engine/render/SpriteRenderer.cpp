/*
 * Places a sprite's rectangle around its pivot, carries its four corners through the object's
 * transform, and then either boxes them for bounds or takes them on to pixels for drawing. Both
 * uses share WorldCorners, so they agree on where the picture is.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/TextureCache.h"
#include "engine/render/detail/SdlPainter.h"

namespace engine {

SpriteRenderer::SpriteRenderer(std::string_view spritePath) : sprite(Sprite::Load(spritePath)) {}

void SpriteRenderer::WorldCorners(Vec2 out[4]) const {
  const Vec2 s = size();
  // World y points up, so y1 is the top edge. A width of 2 with pivot 0.5 spans -1 to 1.
  const float x0 = -sprite.pivot.x * s.x, x1 = x0 + s.x;
  const float y0 = -sprite.pivot.y * s.y, y1 = y0 + s.y;
  const Affine m = gameObject().LocalToWorld();
  out[0] = m.Apply({x0, y1});
  out[1] = m.Apply({x1, y1});
  out[2] = m.Apply({x1, y0});
  out[3] = m.Apply({x0, y0});
}

Rect SpriteRenderer::bounds() const {
  Vec2 c[4];
  WorldCorners(c);
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Vec2& p : c) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

void SpriteRenderer::Draw(SdlPainter& painter) {
  if (sprite.empty() || color.a <= 0) return;
  Vec2 corners[4];
  WorldCorners(corners);
  const Affine& toPixel = painter.worldToPixel();
  for (Vec2& p : corners) p = toPixel.Apply(p);
  if (!SdlPainter::Drawable(corners)) return;
  // Edge lengths are measured after both transforms, so scale and zoom choose the raster size
  // while rotation leaves it unchanged.
  const Vec2 pixelSize{(corners[1] - corners[0]).Length(), (corners[3] - corners[0]).Length()};
  painter.DrawQuad(painter.textures().Sprite(sprite.path, pixelSize), corners, color, flipX, flipY);
}

}  // namespace engine
