// Draws turned and sheared textured quads straight into an RGBA32 surface. SDL's software
// renderer draws those as triangles through a temporary surface each, which costs several
// times more than the pixels; off-screen frames (screenshots) use this instead.
#pragma once
#include <SDL_endian.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

class SoftwareBlitter {
 public:
  // Pixels are read as little-endian words.
  static constexpr bool kAvailable = SDL_BYTEORDER == SDL_LIL_ENDIAN;

  // `corners` in destination pixels, for the texture's top-left, top-right, bottom-right and
  // bottom-left. Nearest texel, modulated by `tint`, blended like SDL_BLENDMODE_BLEND.
  // Both surfaces must be SDL_PIXELFORMAT_RGBA32.
  static void Quad(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* src, const Vec2 corners[4],
                   SDL_Color tint, bool flipX, bool flipY);
  // True when SDL draws this quad as an upright rectangle (its fast path).
  static bool Upright(const Vec2 corners[4]);
};

}  // namespace engine
