// The smallest SDL page built with the same toolchain and libraries as the game: a window, a
// renderer and one coloured square per frame. Its time to first frame is the floor the game's
// page is measured against.
#include <SDL2/SDL.h>
#include <emscripten.h>

static SDL_Renderer* renderer;
static int frames;

static void Frame(void) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(renderer, 30, 24, 40, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 230, 160, 60, 255);
  SDL_Rect square = {120 + (frames % 60), 300, 150, 150};
  SDL_RenderFillRect(renderer, &square);
  SDL_RenderPresent(renderer);
  if (++frames == 1) EM_ASM(window.bare = {firstFrameMs: performance.now()});
}

int main(void) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 390, 844, 0);
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) return 1;
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}
