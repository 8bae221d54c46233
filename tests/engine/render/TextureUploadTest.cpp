#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "engine/render/SpriteAssets.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

using Surface = testing_support::SurfacePtr;

// Texels that differ row by row, so a row uploaded in the wrong place shows.
SDL_Surface* Striped(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Uint32 texel =
          SDL_MapRGBA(s->format, static_cast<Uint8>(y), static_cast<Uint8>(y >> 8), static_cast<Uint8>(x), 255);
      std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &texel, 4);
    }
  return s;
}

// A software renderer drawing into a surface as large as the pictures, and the fixtures' blue
// square asked for at a pixel size whose bucket is `w` x `h` texels.
struct UploadScene {
  static constexpr const char* kPath = "Sprites/blue";
  SpriteAssets assets{testing_support::RenderFixtures()};
  Surface target{SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32)};
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
  TextureCache textures{renderer, assets};
  Vec2 pixelSize;
  TextureCache::RasterSize size;

  explicit UploadScene(float pixels) : pixelSize{pixels, pixels} {
    int step = 0;
    const Vec2 native = assets.Get(kPath).nativeSize;
    TextureCache::BucketScale(pixels / native.x, &step);
    size = TextureCache::SvgRasterSize(native, step);
  }
  ~UploadScene() { SDL_DestroyRenderer(renderer); }
  void MadeAhead() { assets.KeepPrepared(kPath, size.width, size.height, Striped(size.width, size.height)); }
  TexturePart Ask() { return textures.Sprite(kPath, pixelSize); }
  // The texture's texels as drawn one to a pixel, compared with Striped's; the first wrong one.
  std::string Wrong(SDL_Texture* texture) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const SDL_Rect at{0, 0, size.width, size.height};
    SDL_RenderCopy(renderer, texture, nullptr, &at);
    SDL_RenderPresent(renderer);
    Surface want(Striped(size.width, size.height));
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) {
        const auto expected = testing_support::PixelAt(want.get(), x, y);
        const auto got = testing_support::PixelAt(target.get(), x, y);
        if (!(expected == got)) {
          std::ostringstream out;
          out << "texel (" << x << ", " << y << "): expected " << expected << ", got " << got;
          return out.str();
        }
      }
    return "";
  }
};

// Where pictures are made ahead only, one larger than kSlicedUploadTexels goes up a slice of
// rows per Upload() and is not drawn before all of it is up; smaller ones, and every one where
// pictures are not made ahead only (the desktop), go up whole when first drawn.
TEST(TextureUploadTest, ALargePictureMadeAheadGoesUpInSlicesAndIsDrawnOnlyWhole) {
  struct Case {
    const char* what;
    bool madeAheadOnly;
    float pixels;
    bool sliced;
  } cases[] = {
      {"large, made ahead only", true, 400, true},
      {"small, made ahead only", true, 120, false},
      {"large, drawn where it is asked for", false, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UploadScene scene(c.pixels);
    ASSERT_EQ(scene.size.width * scene.size.height > TextureCache::kSlicedUploadTexels, c.pixels > 256);
    scene.textures.madeAheadOnly = c.madeAheadOnly;
    scene.MadeAhead();
    TexturePart part = scene.Ask();
    if (!c.sliced) {
      ASSERT_NE(part.texture, nullptr) << "not drawn when first asked for";
      EXPECT_EQ(scene.textures.uploading(), 0);
      if (part.whole()) {
        EXPECT_EQ(scene.Wrong(part.texture), "");
      }
      continue;
    }
    EXPECT_EQ(part.texture, nullptr) << "drawn before it was uploaded";
    EXPECT_EQ(scene.textures.waiting(), 1) << "not counted as left out";
    // With no time to spare each call still sends a slice: the first, then a row at a time.
    int calls = 0;
    while (scene.textures.Upload(0)) {
      ++calls;
      if (scene.textures.uploading() > 0) {
        EXPECT_EQ(scene.Ask().texture, nullptr) << "drawn after " << calls << " slices, with rows still to go";
      }
      ASSERT_LE(calls, scene.size.height) << "the upload never ends";
    }
    EXPECT_EQ(calls, scene.size.height - TextureCache::kFirstSliceRows + 1);
    part = scene.Ask();
    ASSERT_NE(part.texture, nullptr) << "not drawn once uploaded";
    EXPECT_TRUE(part.whole());
    EXPECT_EQ(scene.Wrong(part.texture), "");
    EXPECT_EQ(scene.textures.rasterisations(), 0) << "rasterised in a frame";
  }
}

// A size already up stands in for one still going up.
TEST(TextureUploadTest, ANeighbourStandsInWhileASizeGoesUp) {
  UploadScene scene(400);
  scene.textures.madeAheadOnly = true;
  UploadScene larger(500);
  ASSERT_GT(larger.size.width, scene.size.width);
  scene.assets.KeepPrepared(UploadScene::kPath, larger.size.width, larger.size.height,
                            Striped(larger.size.width, larger.size.height));
  scene.textures.Sprite(UploadScene::kPath, larger.pixelSize);
  while (scene.textures.Upload(1)) {
  }
  const TexturePart near = scene.textures.Sprite(UploadScene::kPath, larger.pixelSize);
  ASSERT_NE(near.texture, nullptr);
  scene.MadeAhead();
  for (int frame = 0; frame < 2; ++frame)
    EXPECT_EQ(scene.Ask().texture, near.texture) << "the larger size did not stand in, frame " << frame;
  EXPECT_EQ(scene.textures.uploading(), 1);
  while (scene.textures.Upload(1)) {
  }
  const TexturePart own = scene.Ask();
  EXPECT_NE(own.texture, nullptr);
  EXPECT_NE(own.texture, near.texture) << "its own size never replaced the stand-in";
}

}  // namespace
