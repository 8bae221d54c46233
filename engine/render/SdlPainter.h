// The Painter over an SDL renderer, plus the world-space drawing the renderer components use.
// Valid for the frame being drawn only.
#pragma once
#include <vector>

#include <SDL_render.h>

#include "engine/core/Math.h"
#include "engine/render/Painter.h"
#include "engine/render/Viewport.h"

namespace engine {

class SpriteAssets;
class TextureCache;

class SdlPainter : public Painter {
 public:
  // `softwareTarget`: the surface a software renderer draws into, when the caller owns it;
  // turned quads are then drawn straight into it.
  SdlPainter(SDL_Renderer* renderer, TextureCache& textures, SpriteAssets& assets, const Viewport& viewport,
             SDL_Surface* softwareTarget = nullptr);

  Vec2 ScreenSize() const override { return _viewport.logical; }
  void DrawSprite(std::string_view path, const Rect& rect, float angleDegrees, Color tint) override;
  void DrawSpriteFilled(std::string_view path, const Rect& rect, Color tint, FillMethod method,
                        float amount) override;
  void FillRect(const Rect& rect, Color color) override;
  void DrawSurface(std::string_view key, const std::function<SDL_Surface*()>& make, const Rect& rect,
                   float angleDegrees, Color tint) override;
  float PixelScale() const override { return _viewport.scale; }
  Vec2 SpriteSize(std::string_view path) override;

  const Viewport& viewport() const { return _viewport; }
  // World units to output pixels for the camera being drawn.
  const Affine& worldToPixel() const { return _worldToPixel; }
  void worldToPixel(const Affine& m) { _worldToPixel = m; }

  TextureCache& textures() { return _textures; }
  // One textured quad; corners in output pixels, in the order top-left, top-right,
  // bottom-right, bottom-left of the picture.
  void DrawQuad(SDL_Texture* texture, const Vec2 corners[4], Color tint, bool flipX = false, bool flipY = false);
  // Many quads with one texture (particles): four vertices per quad, in DrawQuad's order.
  void DrawQuads(SDL_Texture* texture, const std::vector<SDL_Vertex>& corners);
  void DrawTriangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);

  static SDL_Color ToSdl(Color c);
  // False for corners a degenerate transform (a runaway scale, NaN) produced: such quads are
  // skipped rather than drawn as garbage.
  static bool Drawable(const Vec2 corners[4]);

 private:
  // Rectangle in points turned about its centre, as output-pixel corners.
  void Corners(const Rect& rect, float angleDegrees, Vec2 out[4]) const;
  SDL_Texture* SpriteTexture(std::string_view path, const Rect& rect);
  // Draws into the software target when SDL would use its slow triangle path; false when
  // SDL should draw the quad.
  bool BlitDirect(SDL_Texture* texture, const Vec2 corners[4], SDL_Color color, bool flipX, bool flipY);

  SDL_Renderer* _renderer;
  TextureCache& _textures;
  SpriteAssets& _assets;
  Viewport _viewport;
  Affine _worldToPixel;
  SDL_Surface* _target;
  std::vector<SDL_Vertex> _scratch;
  std::vector<int> _scratchIndices;
};

}  // namespace engine
