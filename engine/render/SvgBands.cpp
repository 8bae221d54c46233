#include "engine/render/SvgBands.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The rasteriser is compiled here as SDL_image compiles it (IMG_svg.c): private functions and
// SDL's C library, so a picture made whole has SDL_image's very pixels.
#define free SDL_free
#define malloc SDL_malloc
#undef memcpy
#define memcpy SDL_memcpy
#undef memset
#define memset SDL_memset
#define qsort SDL_qsort
#define realloc SDL_realloc
#define sscanf SDL_sscanf
#undef strchr
#define strchr SDL_strchr
#undef strcmp
#define strcmp SDL_strcmp
#undef strncmp
#define strncmp SDL_strncmp
#undef strncpy
#define strncpy SDL_strlcpy
#define strlen SDL_strlen
#define strstr SDL_strstr
#define strtol SDL_strtol
#define strtoll SDL_strtoll
#define acosf SDL_acosf
#define atan2f SDL_atan2f
#define cosf SDL_cosf
#define ceilf SDL_ceilf
#define fabs SDL_fabs
#define fabsf SDL_fabsf
#define floorf SDL_floorf
#define fmodf SDL_fmodf
#define pow SDL_pow
#define sinf SDL_sinf
#define sqrt SDL_sqrt
#define sqrtf SDL_sqrtf
#define tanf SDL_tanf
#define roundf SDL_roundf
#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include <nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvgrast.h>
#undef free
#undef malloc
#undef memcpy
#undef memset
#undef qsort
#undef realloc
#undef sscanf
#undef strchr
#undef strcmp
#undef strncmp
#undef strncpy
#undef strlen
#undef strstr
#undef strtol
#undef strtoll
#undef acosf
#undef atan2f
#undef cosf
#undef ceilf
#undef fabs
#undef fabsf
#undef floorf
#undef fmodf
#undef pow
#undef sinf
#undef sqrt
#undef sqrtf
#undef tanf
#undef roundf

namespace engine {

struct SvgBands::Parsed {
  NSVGimage* image = nullptr;
  NSVGrasterizer* rasteriser = nullptr;
  float scale = 1;
  std::vector<unsigned char> shown;  // each shape's own visibility
  ~Parsed() {
    if (rasteriser) nsvgDeleteRasterizer(rasteriser);
    if (image) nsvgDelete(image);
  }
};

SvgBands::SvgBands(std::span<const unsigned char> document, int width, int height) : _parsed(new Parsed) {
  if (width <= 0 || height <= 0) return;
  std::string text(reinterpret_cast<const char*>(document.data()), document.size());
  _parsed->image = nsvgParse(text.data(), "px", 96.0f);
  NSVGimage* image = _parsed->image;
  if (!image || image->width <= 0.0f || image->height <= 0.0f) return;
  _parsed->rasteriser = nsvgCreateRasterizer();
  if (!_parsed->rasteriser) return;
  _parsed->scale = std::min(static_cast<float>(width) / image->width, static_cast<float>(height) / image->height);
  for (NSVGshape* shape = image->shapes; shape; shape = shape->next)
    _parsed->shown.push_back(static_cast<unsigned char>(shape->flags & NSVG_FLAGS_VISIBLE));
  const int w = static_cast<int>(SDL_ceilf(image->width * _parsed->scale));
  const int h = static_cast<int>(SDL_ceilf(image->height * _parsed->scale));
  // Every row is written by a band: the pixels are not cleared first, which for a screen-sized
  // picture would cost a slow phone a frame of its own. The surface owns them (SDL frees the
  // pixels of a surface not marked as preallocated).
  void* pixels = SDL_malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (!pixels) return;
  _surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!_surface) {
    SDL_free(pixels);
    return;
  }
  _surface->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
}

SvgBands::~SvgBands() {
  if (_surface) SDL_FreeSurface(_surface);
}

int SvgBands::Height() const { return _surface ? _surface->h : 0; }

// The band is made with a row more on each side: the rasteriser gives a see-through pixel the
// colour of the shown pixels beside it, above and below included.
bool SvgBands::Next(int rows) {
  if (failed() || done()) return !failed();
  const int w = _surface->w, h = _surface->h;
  const int first = _nextRow, end = std::min(h, first + std::max(rows, 1));
  const int from = std::max(0, first - 1), to = std::min(h, end + 1);
  const float scale = _parsed->scale;
  size_t i = 0;
  for (NSVGshape* shape = _parsed->image->shapes; shape; shape = shape->next, ++i) {
    // A stroke reaches past the outline by half its width, a mitred corner further.
    const float reach = shape->strokeWidth * std::max(1.0f, shape->miterLimit) + 2 / scale;
    const bool reaches = (shape->bounds[3] + reach) * scale >= static_cast<float>(from) &&
                         (shape->bounds[1] - reach) * scale <= static_cast<float>(to);
    shape->flags = static_cast<unsigned char>(_parsed->shown[i] && reaches ? NSVG_FLAGS_VISIBLE : 0);
  }
  const size_t pitch = static_cast<size_t>(w) * 4;
  if (const size_t bytes = pitch * static_cast<size_t>(to - from); bytes > _bandBytes) {
    _band.reset(new unsigned char[bytes]);
    _bandBytes = bytes;
  }
  nsvgRasterize(_parsed->rasteriser, _parsed->image, 0, static_cast<float>(-from), scale, _band.get(), w, to - from,
                static_cast<int>(pitch));
  for (int y = first; y < end; ++y)
    std::memcpy(static_cast<unsigned char*>(_surface->pixels) + static_cast<ptrdiff_t>(y) * _surface->pitch,
                _band.get() + static_cast<size_t>(y - from) * pitch, pitch);
  _nextRow = end;
  return done();
}

SDL_Surface* SvgBands::Take() { return std::exchange(_surface, nullptr); }

}  // namespace engine
