#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/render/Overdraw.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureCache.h"
#include "engine/render/detail/SdlPainter.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine {
inline void PrintTo(const TexelRect& r, std::ostream* os) {
  *os << "[" << r.x0 << ", " << r.x1 << ") x [" << r.y0 << ", " << r.y1 << ")";
}
}  // namespace engine

using namespace engine;

namespace {

using Surface = testing_support::SurfacePtr;

// A w x h picture, opaque but for the texels `alpha` names (x, y, alpha).
struct Texel {
  int x, y, alpha;
};
Surface Picture(int w, int h, const std::vector<Texel>& see = {}) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Uint32 texel =
          SDL_MapRGBA(s->format, static_cast<Uint8>(40 + x * 7), static_cast<Uint8>(200 - y * 5), 90, 255);
      std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &texel, 4);
    }
  for (const Texel& t : see) {
    const Uint32 texel = SDL_MapRGBA(s->format, 250, 250, 20, static_cast<Uint8>(t.alpha));
    std::memcpy(static_cast<Uint8*>(s->pixels) + t.y * s->pitch + t.x * 4, &texel, 4);
  }
  return s;
}

std::vector<Texel> Row(int y, int w, int alpha) {
  std::vector<Texel> row;
  row.reserve(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) row.push_back({x, y, alpha});
  return row;
}

TEST(OverdrawTest, OpaqueMiddleCutsPartlyCoveredEdgesOnly) {
  struct Case {
    const char* what;
    std::vector<Texel> see;
    std::optional<TexelRect> middle;
  };
  std::vector<Texel> twoBottomRows = Row(9, 8, 128), threeBottomRows = Row(9, 8, 128);
  for (const Texel& t : Row(8, 8, 200)) twoBottomRows.push_back(t), threeBottomRows.push_back(t);
  for (const Texel& t : Row(7, 8, 254)) threeBottomRows.push_back(t);
  const Case cases[] = {
      {"opaque", {}, TexelRect{0, 0, 8, 10}},
      {"half-covered last row", Row(9, 8, 128), TexelRect{0, 0, 8, 9}},
      {"one soft texel in the last column", {{7, 4, 10}}, TexelRect{0, 0, 7, 10}},
      {"soft first row and last column",
       [] {
         auto v = Row(0, 8, 100);
         v.push_back({7, 5, 0});
         return v;
       }(),
       TexelRect{0, 1, 7, 10}},
      {"two soft rows", twoBottomRows, TexelRect{0, 0, 8, 8}},
      {"three soft rows", threeBottomRows, std::nullopt},
      {"a hole in the middle", {{3, 4, 254}}, std::nullopt},
      {"transparent", Row(0, 8, 0), TexelRect{0, 1, 8, 10}},
  };
  for (const Case& c : cases) {
    Surface s = Picture(8, 10, c.see);
    EXPECT_EQ(OpaqueMiddle(s.get()), c.middle) << c.what;
  }
}

TEST(OverdrawTest, UncoveredLeavesWhatTheCoverDoesNotHide) {
  struct Case {
    const char* what;
    Rect fill, cover;
    std::vector<Rect> left;
  };
  const Rect fill{0, 151, 780, 1387};
  const Case cases[] = {
      {"hidden whole", fill, {0, 151, 780, 1387}, {}},
      {"hidden whole, cover a hair inside at its edges", fill, {0.004f, 150.996f, 779.996f, 1387}, {}},
      {"cover short at the bottom", fill, {0, 151, 780, 1380.4f}, {{0, 1531, 780, 7}}},
      {"cover short at the top and bottom", fill, {0, 160.5f, 780, 1300}, {{0, 151, 780, 10}, {0, 1460, 780, 78}}},
      {"cover short at the right", fill, {0, 100, 700, 1500}, {{700, 151, 80, 1387}}},
      {"cover narrower and shorter", fill, {10, 160, 700, 1000}, {fill}},
      {"cover a pixel too narrow", fill, {0, 151, 779.4f, 1387}, {{779, 151, 1, 1387}}},
      {"cover beside the fill", fill, {0, 0, 780, 100}, {fill}},
      {"no cover", fill, {}, {fill}},
  };
  for (const Case& c : cases) EXPECT_EQ(Uncovered(c.fill, c.cover), c.left) << c.what;
}

TEST(OverdrawTest, OpaquePixelsKeepsAwayFromSoftTexels) {
  // A 100 x 200 picture stretched twice over a quad at (10, 20): a soft last row keeps the
  // pixels that sample it (and one more) out; the picture's own edges clamp.
  const Rect quad{10, 20, 200, 400};
  const Rect whole = OpaquePixels(quad, {100, 200}, {0, 0, 100, 200});
  EXPECT_EQ(whole, quad);
  const Rect cut = OpaquePixels(quad, {100, 200}, {0, 0, 100, 199});
  EXPECT_EQ(cut, (Rect{10, 20, 200, 400 - 3 - 1}));
  EXPECT_EQ(OpaquePixels(quad, {100, 200}, {0, 0, 100, 0}), (Rect{}));
}

// The frame drawn through the painter, which holds the background fill back and paints only
// what the opaque backdrop leaves, against the same frame painted in full.
TEST(OverdrawTest, FillUnderAnOpaquePictureLeavesTheSamePixels) {
  constexpr int kW = 90, kH = 160;
  // Too wide to share an atlas page: a texture of its own, as the backdrop has.
  constexpr int kWide = TextureAtlas::kMaxSide + 4;
  struct Case {
    const char* what;
    std::vector<Texel> see;  // of a kWide x 71 backdrop
    Rect at;                 // where it is drawn, in pixels
    float angleDegrees;
    int alpha;
  };
  const Case cases[] = {
      {"soft last row, stretched over the fill", Row(70, kWide, 128), {5, 10, 80, 140}, 0, 255},
      {"soft first column",
       [] {
         std::vector<Texel> v;
         v.reserve(71);
         for (int y = 0; y < 71; ++y) v.push_back({0, y, 90});
         return v;
       }(),
       {5, 10, 80, 140},
       0,
       255},
      {"smaller than the fill", Row(70, kWide, 128), {15, 30, 60, 90}, 0, 255},
      {"opaque, drawn past the fill", {}, {0, 0, 90, 160}, 0, 255},
      {"opaque, faded", {}, {5, 10, 80, 140}, 0, 200},
      {"opaque, turned", {}, {0.5f, -12, 90, 160}, 3, 255},
  };
  const Rect fill{5, 10, 80, 140};
  const SDL_Color background{30, 60, 120, 255};
  for (const Case& c : cases) {
    Surface held(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
    Surface full(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
    SpriteAssets assets{std::filesystem::path{}};
    for (SDL_Surface* target : {held.get(), full.get()}) {
      SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
      ASSERT_NE(renderer, nullptr) << SDL_GetError();
      {
        TextureCache textures(renderer, assets);
        ASSERT_TRUE(textures.Surface(c.what, [&] { return Picture(kWide, 71, c.see).release(); }).whole());
        const Viewport viewport = Viewport::Fit({kW, kH}, {kW, kH});
        SdlPainter painter(renderer, textures, assets, viewport);
        painter.Clear(Color::Hex(0x08080c));
        const SDL_Rect clip{5, 10, 80, 140};
        SDL_RenderSetClipRect(renderer, &clip);
        const Color tint{1, 1, 1, static_cast<float>(c.alpha) / 255};
        if (target == held.get()) {
          painter.FillRect(fill, Color::Hex(0x1e3c78));
        } else {
          SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
          SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
          const SDL_FRect r{fill.x, fill.y, fill.w, fill.h};
          SDL_RenderFillRectF(renderer, &r);
        }
        painter.DrawSurface(c.what, nullptr, c.at, c.angleDegrees, tint);
        painter.Flush();
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderPresent(renderer);
      }
      SDL_DestroyRenderer(renderer);
    }
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (std::memcmp(static_cast<Uint8*>(held->pixels) + y * held->pitch + x * 4,
                        static_cast<Uint8*>(full->pixels) + y * full->pitch + x * 4, 4) != 0 &&
            differ++ == 0)
          firstX = x, firstY = y;
    EXPECT_EQ(differ, 0) << c.what << ": first at (" << firstX << ", " << firstY << ")";
  }
}

}  // namespace
