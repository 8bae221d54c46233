// Renders SVG files through SDL2_image (the same nanosvg path the game uses) onto one contact
// sheet PNG, so the art can be checked at the sizes it is shown at.
//
// Usage: svgpreview OUT.png [--width PX] [--bg RRGGBB] [--size WxH] FILE.svg ... [--size WxH] FILE.svg ...
// --size applies to the files after it (default 128x128); the picture is fitted inside WxH keeping
// its aspect, as IMG_LoadSizedSVG_RW does. --break starts a new row. --on DX,DY draws the next file
// over the previous cell, centred on it and shifted by (DX, DY), to mock up a scene. --tint RRGGBB
// multiplies the next file by a colour, as the game tints white UI pictures.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPad = 12;
constexpr int kGridStep = 16;

struct Cell {
  SDL_Surface* surface = nullptr;
  bool rowBreak = false;
  bool stacked = false;
  int dx = 0;
  int dy = 0;
  Uint32 tint = 0xffffff;
};

struct Options {
  std::string outPath;
  int sheetWidth = 1400;
  Uint32 background = 0x15171c;
  std::vector<Cell> cells;
};

SDL_Surface* LoadSvg(const std::string& path, int width, int height) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (rw == nullptr) {
    std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  if (surface == nullptr) {
    std::fprintf(stderr, "cannot render %s: %s\n", path.c_str(), IMG_GetError());
    return nullptr;
  }
  std::printf("%s -> %dx%d\n", path.c_str(), surface->w, surface->h);
  return surface;
}

bool ParseArgs(int argc, char** argv, Options& options) {
  if (argc < 3) return false;
  options.outPath = argv[1];
  int width = 128;
  int height = 128;
  bool failed = false;
  Cell next;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return false;
    } else if (arg == "--width" && i + 1 < argc) {
      options.sheetWidth = std::atoi(argv[++i]);
    } else if (arg == "--bg" && i + 1 < argc) {
      options.background = static_cast<Uint32>(std::strtoul(argv[++i], nullptr, 16));
    } else if (arg == "--break") {
      options.cells.push_back({nullptr, true});
    } else if (arg == "--on" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d", &next.dx, &next.dy) != 2) return false;
      next.stacked = true;
    } else if (arg == "--tint" && i + 1 < argc) {
      next.tint = static_cast<Uint32>(std::strtoul(argv[++i], nullptr, 16));
    } else {
      next.surface = LoadSvg(arg, width, height);
      if (next.surface == nullptr)
        failed = true;
      else
        options.cells.push_back(next);
      next = Cell{};
    }
  }
  return !failed;
}

// Places cells left to right, wrapping at the sheet width; returns the sheet height.
int Layout(const Options& options, std::vector<SDL_Rect>& places) {
  int x = kPad;
  int y = kPad;
  int rowHeight = 0;
  SDL_Rect base{0, 0, 0, 0};
  for (const Cell& cell : options.cells) {
    if (cell.stacked && cell.surface) {
      places.push_back({base.x + (base.w - cell.surface->w) / 2 + cell.dx,
                        base.y + (base.h - cell.surface->h) / 2 + cell.dy, cell.surface->w, cell.surface->h});
      continue;
    }
    if (cell.rowBreak || (cell.surface && x + cell.surface->w + kPad > options.sheetWidth && x > kPad)) {
      x = kPad;
      y += rowHeight + kPad;
      rowHeight = 0;
    }
    if (cell.surface == nullptr) {
      places.push_back({0, 0, 0, 0});
      continue;
    }
    base = {x, y, cell.surface->w, cell.surface->h};
    places.push_back(base);
    x += cell.surface->w + kPad;
    rowHeight = std::max(rowHeight, cell.surface->h);
  }
  return y + rowHeight + kPad;
}

Uint32 Shade(SDL_Surface* sheet, Uint32 rgb, int delta) {
  auto channel = [&](int shift) {
    return static_cast<Uint8>(std::clamp(static_cast<int>((rgb >> shift) & 0xff) + delta, 0, 255));
  };
  return SDL_MapRGB(sheet->format, channel(16), channel(8), channel(0));
}

void DrawBackground(SDL_Surface* sheet, Uint32 background) {
  SDL_FillRect(sheet, nullptr, Shade(sheet, background, 0));
  Uint32 line = Shade(sheet, background, 10);
  for (int x = 0; x < sheet->w; x += kGridStep) {
    SDL_Rect column{x, 0, 1, sheet->h};
    SDL_FillRect(sheet, &column, line);
  }
  for (int y = 0; y < sheet->h; y += kGridStep) {
    SDL_Rect row{0, y, sheet->w, 1};
    SDL_FillRect(sheet, &row, line);
  }
}

// A faint frame one pixel outside the picture shows the extent of its view box.
void DrawFrame(SDL_Surface* sheet, const SDL_Rect& place, Uint32 colour) {
  SDL_Rect edges[] = {{place.x - 1, place.y - 1, place.w + 2, 1},
                      {place.x - 1, place.y + place.h, place.w + 2, 1},
                      {place.x - 1, place.y, 1, place.h},
                      {place.x + place.w, place.y, 1, place.h}};
  for (SDL_Rect& edge : edges) SDL_FillRect(sheet, &edge, colour);
}

}  // namespace

int main(int argc, char** argv) {
  if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "SDL init failed: %s\n", SDL_GetError());
    return 1;
  }
  Options options;
  bool loadedAll = ParseArgs(argc, argv, options);
  if (options.outPath.empty()) {
    std::fprintf(stderr, "usage: svgpreview OUT.png [--width PX] [--bg RRGGBB] [--size WxH] FILE.svg ...\n");
    return 2;
  }
  std::vector<SDL_Rect> places;
  int height = Layout(options, places);
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, options.sheetWidth, height, 32, SDL_PIXELFORMAT_ARGB8888);
  DrawBackground(sheet, options.background);
  Uint32 frame = Shade(sheet, options.background, 40);
  for (size_t i = 0; i < options.cells.size(); ++i) {
    SDL_Surface* surface = options.cells[i].surface;
    if (surface == nullptr) continue;
    if (!options.cells[i].stacked) DrawFrame(sheet, places[i], frame);
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    Uint32 tint = options.cells[i].tint;
    SDL_SetSurfaceColorMod(surface, (tint >> 16) & 0xff, (tint >> 8) & 0xff, tint & 0xff);
    SDL_BlitSurface(surface, nullptr, sheet, &places[i]);
    SDL_FreeSurface(surface);
  }
  int saved = IMG_SavePNG(sheet, options.outPath.c_str());
  SDL_FreeSurface(sheet);
  IMG_Quit();
  SDL_Quit();
  if (saved != 0) {
    std::fprintf(stderr, "cannot write %s\n", options.outPath.c_str());
    return 1;
  }
  return loadedAll ? 0 : 1;
}
