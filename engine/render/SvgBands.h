// An SVG picture rasterised a band of rows at a time, by the rasteriser SDL_image draws SVGs with,
// so a picture that takes longer than a frame can spare is made across several frames where there
// is only one thread. The document is parsed once; each band rasterises only the shapes that reach
// it. Made whole (one band), the pixels are SDL_image's own; made in bands, an edge may differ by a
// shade where a band starts (the rasteriser steps along an edge from where it begins).
#pragma once
#include <memory>
#include <span>

struct SDL_Surface;

namespace engine {

class SvgBands {
 public:
  // Sized as IMG_LoadSizedSVG_RW sizes it for `width` x `height` (the picture fitted inside,
  // its aspect kept). failed() when the document cannot be parsed or the pixels not had.
  SvgBands(std::span<const unsigned char> document, int width, int height);
  ~SvgBands();
  SvgBands(const SvgBands&) = delete;
  SvgBands& operator=(const SvgBands&) = delete;

  bool failed() const { return _surface == nullptr; }
  bool done() const { return !failed() && _nextRow >= Height(); }
  int rowsLeft() const { return failed() ? 0 : Height() - _nextRow; }
  // Rasterises the next `rows` rows (at least one); true once the picture is complete.
  bool Next(int rows);
  // The picture (RGBA32), complete or not; the caller owns it. nullptr after a failure.
  SDL_Surface* Take();

 private:
  struct Parsed;
  int Height() const;

  std::unique_ptr<Parsed> _parsed;
  // The rows being made, with one more above and below; left unset (the rasteriser clears it).
  std::unique_ptr<unsigned char[]> _band;
  size_t _bandBytes = 0;
  SDL_Surface* _surface = nullptr;
  int _nextRow = 0;
};

}  // namespace engine
