// The smallest SDL page built with the same toolchain, libraries and link options as the game:
// a window, a renderer and, each frame, a clear and N turned sprites of one texture (?sprites=N,
// 0 by default: one coloured square). Its time to first frame and its cost a frame are the
// floors the game's page is measured against.
#include <SDL2/SDL.h>
#include <emscripten.h>

#include <cstdlib>

namespace {

SDL_Renderer* renderer;
SDL_Texture* sprite;
int sprites;
int frames;

void Frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  SDL_SetRenderDrawColor(renderer, 30, 24, 40, 255);
  SDL_RenderClear(renderer);
  if (sprites == 0) {
    SDL_SetRenderDrawColor(renderer, 230, 160, 60, 255);
    SDL_Rect square = {120 + (frames % 60), 300, 150, 150};
    SDL_RenderFillRect(renderer, &square);
  }
  const int size = width / 6;
  for (int i = 0; i < sprites; ++i) {
    SDL_Rect at = {(i * 97 + frames) % (width > size ? width - size : 1),
                   (i * 61) % (height > size ? height - size : 1), size, size};
    SDL_RenderCopyEx(renderer, sprite, nullptr, &at, (i * 37 + frames) % 360, nullptr, SDL_FLIP_NONE);
  }
  SDL_RenderPresent(renderer);
  if (++frames == 1) EM_ASM(window.bare = {firstFrameMs : performance.now()});
}

// A soft round sprite, like the game's pictures: a texture with an alpha edge.
SDL_Texture* MakeSprite() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  auto* pixels = static_cast<Uint32*>(surface->pixels);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const int dx = x - 64;
      const int dy = y - 64;
      const bool inside = dx * dx + dy * dy < 60 * 60;
      pixels[y * 128 + x] = inside ? SDL_MapRGBA(surface->format, 200, static_cast<Uint8>(120 + y / 2), 60, 255) : 0;
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  return texture;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (SDL_strcmp(argv[i], "--sprites") == 0) sprites = std::atoi(argv[i + 1]);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  int width = EM_ASM_INT({ return Module.canvas.width; });
  int height = EM_ASM_INT({ return Module.canvas.height; });
  // The game's context: no depth buffer.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) return 1;
  sprite = MakeSprite();
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}
