// The Painter over an SDL renderer, plus the world-space drawing the renderer components use.
// Valid for the frame being drawn only.
#pragma once
#include <SDL_render.h>

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Viewport.h"
#include "engine/render/Painter.h"
#include "engine/render/TextureCache.h"
#include "engine/render/detail/SoftwareBlitter.h"

namespace engine {

class SoftPicture;
class SpriteAssets;

class SdlPainter : public Painter {
 public:
  // `software`: when given (begun on the software renderer's surface), pictures and
  // rectangles are drawn by it instead of by SDL; the caller finishes it after the frame.
  SdlPainter(SDL_Renderer* renderer, TextureCache& textures, SpriteAssets& assets, const Viewport& viewport,
             SoftwareBlitter* software = nullptr);

  Vec2 ScreenSize() const override { return _viewport.logical; }
  void DrawSprite(std::string_view path, const Rect& rect, float angleDegrees, Color tint) override;
  void DrawSpriteFilled(std::string_view path, const Rect& rect, Color tint, FillMethod method, float amount) override;
  void FillRect(const Rect& rect, Color color) override;
  // The whole output in one opaque colour, before anything else is drawn.
  void Clear(Color color);
  // Paints what is still held back: an opaque fill waits for the next drawing, which may hide
  // most of it (see Overdraw.h). Call before changing the clip and at the end of the frame.
  void Flush();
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
  void DrawQuad(const TexturePart& texture, const Vec2 corners[4], Color tint, bool flipX = false, bool flipY = false);
  // Many quads with one texture (particles): four vertices per quad, in DrawQuad's order.
  void DrawQuads(const TexturePart& texture, const std::vector<SDL_Vertex>& corners);
  void DrawTriangles(const TexturePart& texture, const std::vector<SDL_Vertex>& vertices,
                     const std::vector<int>& indices);

  static SDL_Color ToSdl(Color c);
  // False for corners a degenerate transform (a runaway scale, NaN) produced: such quads are
  // skipped rather than drawn as garbage.
  static bool Drawable(const Vec2 corners[4]);

 private:
  // Rectangle in points turned about its centre, as output-pixel corners.
  void Corners(const Rect& rect, float angleDegrees, Vec2 out[4]) const;
  TexturePart SpriteTexture(std::string_view path, const Rect& rect);
  void DrawQuadUv(const TexturePart& texture, const Vec2 corners[4], Color tint, UvRect uv);
  // The prepared pixels of `texture` when this frame is drawn in software, else nullptr.
  const SoftPicture* SoftwareTexture(const TexturePart& texture);
  // The software target's clip rectangle.
  SDL_Rect TargetClip();
  // SDL draws in turn with the software blitter: what it has recorded is drawn first.
  void SdlGeometry(const TexturePart& texture, const SDL_Vertex* vertices, int count, const int* indices,
                   int indexCount);
  // Single-coloured triangles in software; false when SDL must draw them.
  bool DrawTrianglesDirect(const TexturePart& texture, const std::vector<SDL_Vertex>& vertices,
                           const std::vector<int>& indices);

  void PaintFill(const SDL_FRect& rect, SDL_Color color);
  // Paints the waiting fill, less what the opaque quad about to be drawn over it hides.
  void FlushUnder(const TexturePart& texture, const Vec2 corners[4], SDL_Color tint, UvRect uv);

  SDL_Renderer* _renderer;
  TextureCache& _textures;
  SpriteAssets& _assets;
  Viewport _viewport;
  Affine _worldToPixel;
  SoftwareBlitter* _soft;
  std::vector<SDL_Vertex> _scratch;
  std::vector<int> _scratchIndices;
  std::vector<SDL_Vertex> _mapped;  // vertices with their atlas texture coordinates
  struct HeldFill {
    SDL_FRect rect;
    SDL_Color color;
  };
  std::optional<HeldFill> _heldFill;
};

}  // namespace engine
