// Small pictures of one GPU renderer packed into a few large textures, so that runs of them
// draw in one call: SDL draws each change of texture as a call of its own, and a phone's
// WebGL pays for every call.
#pragma once
#include <optional>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class TextureAtlas {
 public:
  static constexpr int kPageSide = 1024;
  // Larger pictures keep a texture of their own: few of them are drawn a frame.
  static constexpr int kMaxSide = 256;
  static constexpr int kMaxPages = 4;

  // Where one picture sits: its texels in the page, inside a border of its edge texels repeated,
  // so linear filtering at its edges reads what clamping to them would.
  struct Texels {
    int x = 0, y = 0, w = 0, h = 0;
  };
  struct Place {
    SDL_Texture* page = nullptr;
    Texels texels;
  };

  explicit TextureAtlas(SDL_Renderer* renderer);
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // Copies `surface` (any format) into a page; nothing when it is larger than kMaxSide or no
  // page has room.
  std::optional<Place> Add(SDL_Surface* surface);
  // Frees the picture's room: a row of pictures is reused once all of it is freed.
  void Remove(const Place& place);
  int pages() const { return static_cast<int>(_pages.size()); }

 private:
  struct Shelf {
    int y = 0, height = 0, x = 0, pictures = 0;
  };
  struct Page {
    SDL_Texture* texture = nullptr;
    std::vector<Shelf> shelves;
    int top = 0;  // below the last shelf
  };
  std::optional<Place> Put(Page& page, SDL_Surface* bordered);

  SDL_Renderer* _renderer;
  std::vector<Page> _pages;
};

}  // namespace engine
