/*
 * Checks that pictures packed into shared atlas pages keep their texels, stay apart, give their
 * room back and look the same on screen as separate textures. Picture makes the input; Software is
 * a renderer drawing into a page-sized surface, so that a page can be copied out and read with
 * TexelAt. The first two tests drive TextureAtlas directly through Add and Remove; the last goes
 * through SdlPainter and TextureCache and compares the result with plain SDL drawing. Surfaces are
 * read only after SDL_RenderPresent, which makes SDL carry out its queued draws.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/SpriteAssets.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureCache.h"
#include "engine/render/detail/SdlPainter.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

using Surface = testing_support::SurfacePtr;

// A w x h picture of texels that differ from each other, with a soft edge; in ARGB, the order
// rendered text comes in, so the atlas must reorder it.
Surface Picture(int w, int h, int seed) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The left column and the bottom row are see-through, so a border repeated from the wrong
      // side, or with its alpha lost, differs from what is expected.
      const Uint8 alpha = (x == 0 || y == h - 1) ? 90 : 255;
      // The casts wrap at 256: at x = 100 and seed 0, red is 300 - 256 = 44.
      const Uint32 texel = SDL_MapRGBA(s->format, static_cast<Uint8>(seed * 40 + x * 3), static_cast<Uint8>(y * 5),
                                       static_cast<Uint8>(seed * 70 + x + y), alpha);
      std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &texel, 4);
    }
  return s;
}

// Gives the texel as RRGGBBAA whatever the surface's format, so an ARGB picture can be compared
// with the RGBA32 target. Opaque red reads ff0000ff in either.
Uint32 TexelAt(const SDL_Surface* s, int x, int y) {
  Uint32 texel = 0;
  std::memcpy(&texel, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(texel, s->format, &r, &g, &b, &a);
  return static_cast<Uint32>(r) << 24 | static_cast<Uint32>(g) << 16 | static_cast<Uint32>(b) << 8 | a;
}

// The order of the members matters: the renderer is made from target, and the destructor's body
// destroys it before target is freed. An atlas declared after this object is gone before its
// renderer.
struct Software {
  Surface target{
      SDL_CreateRGBSurfaceWithFormat(0, TextureAtlas::kPageSide, TextureAtlas::kPageSide, 32, SDL_PIXELFORMAT_RGBA32)};
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
  ~Software() { SDL_DestroyRenderer(renderer); }
  // The page as it is, copied texel for texel.
  void Read(SDL_Texture* page) {
    // Blending would mix the texels of alpha 90 with what the target held. The page belongs to the
    // atlas, so it is set to blend again afterwards.
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, page, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
  }
};

TEST(TextureAtlasTest, PicturesSitApartEachInsideItsRepeatedEdge) {
  Software sw;
  TextureAtlas atlas(sw.renderer);
  const int sizes[][2] = {{40, 30}, {17, 30}, {64, 64}, {256, 12}, {5, 5}, {40, 31}, {3, 200}};
  std::vector<Surface> pictures;
  std::vector<TextureAtlas::Place> places;
  for (const auto& [w, h] : sizes) {
    // The count so far is the seed, so each picture has colours of its own and a swapped place
    // shows.
    pictures.push_back(Picture(w, h, static_cast<int>(pictures.size())));
    const auto place = atlas.Add(pictures.back().get());
    ASSERT_TRUE(place) << w << "x" << h;
    places.push_back(*place);
  }
  // Only the first picture's page is read back, so the checks below hold only if all seven share
  // it.
  ASSERT_EQ(atlas.pages(), 1);
  sw.Read(places[0].page);
  for (size_t i = 0; i < places.size(); ++i) {
    const auto& r = places[i].texels;
    const SDL_Surface* p = pictures[i].get();
    ASSERT_EQ(r.w, p->w);
    ASSERT_EQ(r.h, p->h);
    for (size_t j = 0; j < i; ++j) {
      // Each rectangle is grown by its one-texel border. Touching is allowed, sharing a texel is
      // not: a picture 40 wide at x = 1 takes columns 0 to 41 with its border, so the next one
      // beside it can start at 43 at the earliest.
      const SDL_Rect a{r.x - 1, r.y - 1, r.w + 2, r.h + 2},
          b{places[j].texels.x - 1, places[j].texels.y - 1, places[j].texels.w + 2, places[j].texels.h + 2};
      EXPECT_FALSE(SDL_HasIntersection(&a, &b)) << "pictures " << j << " and " << i << " overlap";
    }
    int wrong = 0;
    // Running from -1 to the full size takes in the border too.
    for (int y = -1; y <= p->h; ++y)
      for (int x = -1; x <= p->w; ++x) {
        // Clamping names the nearest edge texel, which the border must repeat: (-1, -1) expects
        // the texel at (0, 0), and corners are covered like sides.
        const Uint32 want = TexelAt(p, std::clamp(x, 0, p->w - 1), std::clamp(y, 0, p->h - 1));
        const Uint32 got = TexelAt(sw.target.get(), r.x + x, r.y + y);
        // The counter moves on each mismatch, but only the first is printed in full.
        if (want != got && wrong++ == 0)
          ADD_FAILURE() << "picture " << i << " texel (" << x << ", " << y << "): expected " << std::hex << want
                        << ", got " << got;
      }
    EXPECT_EQ(wrong, 0) << "picture " << i;
  }
}

TEST(TextureAtlasTest, FreedRowsAreUsedAgainAndTheAtlasStaysBounded) {
  Software sw;
  TextureAtlas atlas(sw.renderer);
  Surface big = Picture(TextureAtlas::kMaxSide, TextureAtlas::kMaxSide, 1);
  Surface tooBig = Picture(TextureAtlas::kMaxSide + 1, 8, 2);
  EXPECT_FALSE(atlas.Add(tooBig.get())) << "a picture over kMaxSide got a place";
  // A page holds 3 x 3 of the largest pictures with their borders.
  const int perPage = (TextureAtlas::kPageSide / (TextureAtlas::kMaxSide + 2)) *
                      (TextureAtlas::kPageSide / (TextureAtlas::kMaxSide + 2));
  std::vector<TextureAtlas::Place> held;
  // Each round fills a page exactly. Were removed places not reused, the second round would need a
  // second page and the count below would be 2.
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < perPage; ++i) {
      const auto place = atlas.Add(big.get());
      ASSERT_TRUE(place) << "round " << round << ", picture " << i;
      held.push_back(*place);
    }
    EXPECT_EQ(atlas.pages(), 1) << "round " << round << ": freed room not used again";
    for (const auto& place : held) atlas.Remove(place);
    held.clear();
  }
  // The last round removed everything it held, so this starts from empty room and should use up
  // every page. These places are not kept, so nothing is freed before the refusal is checked.
  for (int i = 0; i < perPage * TextureAtlas::kMaxPages; ++i) ASSERT_TRUE(atlas.Add(big.get())) << i;
  EXPECT_FALSE(atlas.Add(big.get())) << "the atlas grew past kMaxPages";
  EXPECT_EQ(atlas.pages(), TextureAtlas::kMaxPages);
}

// Pictures drawn from their places in a page land on the same pixels as the same quads drawn
// from textures of their own, one texel a pixel.
TEST(TextureAtlasTest, APictureDrawnFromItsPlaceLooksAsFromItsOwnTexture) {
  constexpr int kW = 200, kH = 120;
  Surface shared(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
  Surface own(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
  const int sizes[][2] = {{40, 30}, {17, 50}, {64, 64}};
  // Widths and heights repeat those in sizes, so no texel is scaled and the comparison can ask for
  // equal pixels.
  const Rect at[] = {{10, 10, 40, 30}, {60, 20, 17, 50}, {100, 40, 64, 64}};
  SpriteAssets assets{std::filesystem::path{}};
  {
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(shared.get());
    TextureCache textures(renderer, assets);
    // Both sizes are the same, so the painter's coordinates are pixels, as in the plain SDL half.
    SdlPainter painter(renderer, textures, assets, Viewport::Fit({kW, kH}, {kW, kH}));
    painter.Clear(Color::Hex(0x203040));
    for (int i = 0; i < 3; ++i) {
      const std::string key = "picture " + std::to_string(i);
      painter.DrawSurface(
          key, [&] { return Picture(sizes[i][0], sizes[i][1], i).release(); }, at[i], 0, Color::White());
      // Without this check a picture given its own texture would pass unnoticed, as both halves
      // would then draw the same way.
      EXPECT_FALSE(textures.Surface(key, nullptr).whole()) << key << " was not put in the atlas";
    }
    painter.Flush();
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
  }
  {
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(own.get());
    // The same colour as the painter's 0x203040; the background is compared too.
    SDL_SetRenderDrawColor(renderer, 0x20, 0x30, 0x40, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < 3; ++i) {
      // In the page's texel order: SDL's software blending rounds by format.
      Surface p(SDL_ConvertSurfaceFormat(Picture(sizes[i][0], sizes[i][1], i).get(), SDL_PIXELFORMAT_ABGR8888, 0));
      SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, p.get());
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      const Rect& r = at[i];
      const SDL_Color white{255, 255, 255, 255};
      const SDL_Vertex v[4] = {{{r.x, r.y}, white, {0, 0}},
                               {{r.x + r.w, r.y}, white, {1, 0}},
                               {{r.x + r.w, r.y + r.h}, white, {1, 1}},
                               {{r.x, r.y + r.h}, white, {0, 1}}};
      // Two triangles sharing the diagonal from top left to bottom right; the vertices above run
      // clockwise from the top left.
      const int corners[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(renderer, t, v, 4, corners, 6);
      SDL_DestroyTexture(t);
    }
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
  }
  // Every pixel must be equal, with no tolerance; the first difference is printed and the rest are
  // counted.
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (TexelAt(shared.get(), x, y) != TexelAt(own.get(), x, y) && differ++ == 0)
        ADD_FAILURE() << "first difference at (" << x << ", " << y << "): expected " << std::hex
                      << TexelAt(own.get(), x, y) << ", got " << TexelAt(shared.get(), x, y);
  EXPECT_EQ(differ, 0);
}

}  // namespace
