// A picture prepared for the software blitter: its texels with premultiplied alpha, and a
// convex outline around the texels that show, so the blitter never visits the transparent
// margins most sprites have (a knife fills about half of its rectangle).
#pragma once
#include "engine/render/ConvexPolygon.h"

struct SDL_Surface;

namespace engine {

class SoftPicture {
 public:
  // The outline is cut along this many evenly spaced directions.
  static constexpr int kDirections = 16;

  SoftPicture() = default;
  // Copies `source` (any pixel format); nothing is kept when the copy cannot be made.
  explicit SoftPicture(const SDL_Surface* source);
  ~SoftPicture();
  SoftPicture(SoftPicture&& other) noexcept;
  SoftPicture& operator=(SoftPicture&& other) noexcept;
  SoftPicture(const SoftPicture&) = delete;
  SoftPicture& operator=(const SoftPicture&) = delete;

  // RGBA32, premultiplied; nullptr when the copy failed.
  const SDL_Surface* pixels() const { return _pixels; }
  int width() const;
  int height() const;
  // In texels (x right, y down); every texel with any alpha lies inside. Empty when no
  // texel shows: such a picture draws nothing.
  const ConvexPolygon& outline() const { return _outline; }

 private:
  void Release();

  SDL_Surface* _pixels = nullptr;
  ConvexPolygon _outline;
};

}  // namespace engine
