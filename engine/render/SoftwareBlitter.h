// Draws pictures and flat rectangles straight into an RGBA32 surface: the off-screen frames
// (screenshots) are drawn this way rather than through SDL's software renderer, which blends
// about ten times slower.
//
// Draws are recorded and then drawn by Finish() in bands of rows, side by side on a few
// threads, each band small enough to stay in the core's cache. Only the part of a quad inside
// its picture's outline is visited, and rows are blended eight pixels at a time where the CPU
// has AVX2. Texels are sampled nearest, modulated by a tint and blended like
// SDL_BLENDMODE_BLEND. The result does not depend on the thread count or on AVX2.
#pragma once
#include <SDL_endian.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/BlendRows.h"
#include "engine/render/ConvexPolygon.h"

struct SDL_Surface;

namespace engine {

class SoftPicture;
class WorkerPool;

// The part of a picture a quad shows, in 0..1 texture coordinates; u0 > u1 mirrors.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class SoftwareBlitter {
 public:
  // Pixels are read as little-endian words.
  static constexpr bool kAvailable = SDL_BYTEORDER == SDL_LIL_ENDIAN;
  static constexpr int kBandRows = 32;

  // `threads` in all; 0 picks one per core (at most 8).
  explicit SoftwareBlitter(int threads = 0);
  ~SoftwareBlitter();
  SoftwareBlitter(const SoftwareBlitter&) = delete;
  SoftwareBlitter& operator=(const SoftwareBlitter&) = delete;

  // Draws go to `target` (SDL_PIXELFORMAT_RGBA32) until the next Begin. Pictures drawn must
  // stay alive until Finish().
  void Begin(SDL_Surface* target);
  SDL_Surface* target() const { return _target; }
  void Clear(SDL_Color color);
  // `corners` in destination pixels, for the top-left, top-right, bottom-right and
  // bottom-left of `uv`.
  void Quad(const SDL_Rect& clip, const SoftPicture& src, const Vec2 corners[4], SDL_Color tint, UvRect uv = {});
  // A triangle with texture coordinates (0..1) at its three corners.
  void Triangle(const SDL_Rect& clip, const SoftPicture& src, const Vec2 corners[3], const Vec2 uv[3], SDL_Color tint);
  // A flat rectangle in destination pixels; pixels whose centres lie inside are covered.
  void Fill(const SDL_Rect& clip, const SDL_FRect& rect, SDL_Color color);
  // Draws everything recorded since Begin or the last Finish, in order.
  void Finish();

  int threads() const;
  // Whether rows are blended with AVX2 (when the CPU has it); returns the previous setting.
  static bool UseSimd(bool on);
  static bool SimdAvailable();

 private:
  // Destination pixel (x, y) to texel coordinates: t = origin + dx * x + dy * y.
  struct Mapping {
    Vec2 origin, dx, dy;
  };
  // A draw as recorded; its outline is worked out by each band that draws it.
  struct Shape {
    enum class Kind : uint8_t { Fill, Quad, Triangle };
    Kind kind = Kind::Fill;
    SDL_Rect box{};  // clip within the target
    int rowBegin = 0, rowEnd = 0;  // rows its corners span
    const SoftPicture* picture = nullptr;
    Mapping map;
    // Fill: the rectangle's corners in pixels. Quad: the corners of the texels it shows.
    // Triangle: its corners in texels.
    Vec2 corners[3];
    blend::Tint tint;
    uint32_t colour = 0;  // Fill, premultiplied
  };

  void Add(Shape& shape, const SDL_Rect& clip, const Vec2* corners, int n);
  static bool Sane(const Mapping& m);
  static ConvexPolygon Outline(const Shape& shape);
  void DrawBand(int band) const;
  void DrawRows(const Shape& shape, int y0, int y1) const;

  SDL_Surface* _target = nullptr;
  std::vector<Shape> _shapes;
  std::unique_ptr<WorkerPool> _pool;
};

}  // namespace engine
