#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/RasterAhead.h"
#include "engine/render/RasterCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SvgBands.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using namespace engine;
using namespace testing_support;

constexpr const char* kArrow = "Sprites/arrow";
constexpr float kLargestScale = 2.5f;

class RasterAheadTest : public RenderTest {
 protected:
  // A sprite that grows in from nothing to kLargestScale, drawn off-screen every frame; the
  // last frame's pixels.
  SurfacePtr GrowIn() {
    CreateObject("Main Camera")->AddComponent<Camera>()->backgroundColor = Color::Hex(0x1d2336);
    Object* o = CreateObject("Arrow");
    o->AddComponent<SpriteRenderer>(kArrow);
    SDL_Surface* frame = nullptr;
    for (int i = 1; i <= 60; ++i) {
      const float s = kLargestScale * static_cast<float>(i) / 60;
      o->localScale = {s, s, 1};
      frame = graphics().RenderOffscreen();
    }
    return SurfacePtr(SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0));
  }
  // The arrow at its largest, in logical points: native points / 100 per unit, 80 points a unit.
  std::vector<PictureNeed> Needs() {
    const Vec2 native = graphics().assets().Get(kArrow).nativeSize;
    return {{kArrow, native * (0.8f * kLargestScale)}};
  }
  void WaitUntilMade() {
    for (int i = 0; i < 20000 && graphics().preparing() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(graphics().preparing(), 0);
  }
  int Rasterisations() { return graphics().offscreenTextures()->rasterisations(); }
};

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                    static_cast<const char*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

TEST_F(RasterAheadTest, APictureMadeAheadGrowsInWithoutTheRasteriserAndDrawsTheSame) {
  const SurfacePtr drawnAsNeeded = GrowIn();
  ASSERT_GT(Rasterisations(), 3) << "the arrow passes through several size buckets";

  Restart(450, 800);
  graphics().prepareHeadless(true);
  graphics().RenderOffscreen();
  graphics().PrepareAhead(Needs());
  WaitUntilMade();
  const SurfacePtr madeAhead = GrowIn();
  EXPECT_EQ(Rasterisations(), 0) << "every size the arrow grew through was made ahead";
  EXPECT_TRUE(SamePixels(madeAhead.get(), drawnAsNeeded.get()));
}

TEST_F(RasterAheadTest, MakesEverySizeBucketDownToAFewPixelsAndSkipsWhatItCannotMake) {
  graphics().prepareHeadless(true);
  graphics().RenderOffscreen();
  graphics().PrepareAhead({{kArrow, {8, 8}}, {"Sprites/missing", {100, 100}}, {"Sprites/broken", {100, 100}}});
  WaitUntilMade();
  const Vec2 native = graphics().assets().Get(kArrow).nativeSize;
  int top = 0;
  TextureCache::BucketScale(8 / std::min(native.x, native.y), &top);  // the taller way fits 8 points
  for (int step = top + 1; step > top - 3; --step) {
    const auto size = TextureCache::SvgRasterSize(native, step);
    const bool wanted = std::max(size.width, size.height) >= RasterAhead::kSmallestSide;
    EXPECT_EQ(graphics().assets().HasPrepared(kArrow, size.width, size.height), wanted)
        << size.width << "x" << size.height;
  }
  const auto above = TextureCache::SvgRasterSize(native, top + 2);
  EXPECT_FALSE(graphics().assets().HasPrepared(kArrow, above.width, above.height)) << "nothing above one bucket up";
}

TEST_F(RasterAheadTest, WaitsForTheFirstFrame) {
  graphics().prepareHeadless(true);
  graphics().PrepareAhead(Needs());
  EXPECT_EQ(graphics().preparing(), 0) << "nothing is made before the first frame is out";
  graphics().RenderOffscreen();
  WaitUntilMade();
  const Vec2 native = graphics().assets().Get(kArrow).nativeSize;
  const auto drawn = TextureCache::SvgRasterSize(native, 0);
  EXPECT_TRUE(graphics().assets().HasPrepared(kArrow, drawn.width, drawn.height));
}

// Where a worker makes pictures, a size not made yet never holds up the frame: a size held
// nearby stands in for it while the worker makes the right one next.
TEST_F(RasterAheadTest, ASizeNotMadeYetIsDrawnFromANeighbourWhileTheWorkerMakesIt) {
  constexpr float kFirst = 1.0f, kGrown = 1.6f;  // two size buckets apart
  auto drawAt = [this](Object* arrow, float scale) {
    arrow->localScale = {scale, scale, 1};
    return SurfacePtr(SDL_ConvertSurfaceFormat(graphics().RenderOffscreen(), SDL_PIXELFORMAT_RGBA32, 0));
  };
  auto scene = [] {
    CreateObject("Main Camera")->AddComponent<Camera>()->backgroundColor = Color::Hex(0x1d2336);
    Object* arrow = CreateObject("Arrow");
    arrow->AddComponent<SpriteRenderer>(kArrow);
    return arrow;
  };
  const SurfacePtr asNeeded = drawAt(scene(), kGrown);

  Restart(450, 800);
  graphics().prepareHeadless(true);
  Object* arrow = scene();
  drawAt(arrow, kFirst);
  graphics().PrepareAhead({{kArrow, {4, 4}}});  // the worker is there
  WaitUntilMade();
  const int before = Rasterisations();
  drawAt(arrow, kGrown);
  EXPECT_EQ(Rasterisations(), before) << "the grown size is not rasterised in the frame";
  WaitUntilMade();
  const SurfacePtr later = drawAt(arrow, kGrown);
  EXPECT_EQ(Rasterisations(), before);
  EXPECT_TRUE(SamePixels(later.get(), asNeeded.get())) << "the next frames draw the size made for them";
}

// Pictures asked first skip the sizes below the share they grow in from.
TEST_F(RasterAheadTest, AskedFirstMakesOnlyTheSizesAPictureGrowsThrough) {
  graphics().prepareHeadless(true);
  graphics().RenderOffscreen();
  const Vec2 native = graphics().assets().Get(kArrow).nativeSize;
  graphics().PrepareAhead({{kArrow, native * 2.0f, true, 0.5f}}, true);
  WaitUntilMade();
  int top = 0;
  TextureCache::BucketScale(2.0f * graphics().screenshotScale(), &top);
  const float smallest = std::max(native.x, native.y) * 2.0f * graphics().screenshotScale() * 0.5f;
  for (int step = top + 1; step > top - 8; --step) {
    const auto size = TextureCache::SvgRasterSize(native, step);
    const bool wanted = static_cast<float>(std::max(size.width, size.height)) >= smallest || step == top + 1;
    EXPECT_EQ(graphics().assets().HasPrepared(kArrow, size.width, size.height), wanted)
        << size.width << "x" << size.height << " (smallest wanted " << smallest << ")";
  }
}

// Asked before headless frames make pictures, nothing is queued: a later ask is made alone.
TEST_F(RasterAheadTest, NothingIsMadeHeadlessUnlessAsked) {
  graphics().RenderOffscreen();
  graphics().PrepareAhead(Needs());
  EXPECT_EQ(graphics().preparing(), 0) << "headless frames are not drawn";
  graphics().prepareHeadless(true);
  graphics().PrepareAhead({{"Sprites/red", {40, 40}, false}});
  WaitUntilMade();
  const Vec2 native = graphics().assets().Get(kArrow).nativeSize;
  const auto drawn = TextureCache::SvgRasterSize(native, 0);
  EXPECT_FALSE(graphics().assets().HasPrepared(kArrow, drawn.width, drawn.height));
}

// Seconds of rasterising queued, then a frame and the engine's end: the frame returns with the
// queue still there, and the end calls off what has not started. Each size made is kept in the
// raster cache, so what was made is counted after the engine has gone.
TEST_F(RasterAheadTest, NeitherTheNextFrameNorQuittingWaitsForTheQueue) {
  struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("splinter-test-" + std::to_string(::getpid()) + "-raster-ahead");
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } cache;
  Restart(450, 800, RenderFixtures(), cache.path);
  graphics().prepareHeadless(true);
  graphics().RenderOffscreen();
  std::vector<PictureNeed> needs;
  for (const char* path : {"Sprites/arrow", "Sprites/red", "Sprites/green", "Sprites/blue", "Sprites/white"})
    needs.push_back({path, {3000, 3000}});
  const float pixelsPerPoint = graphics().screenshotScale();
  // Every size queued, by the cache file that holds it; the largest of each picture last.
  std::vector<std::filesystem::path> files;
  const RasterCache names(cache.path);
  for (const PictureNeed& need : needs) {
    const Vec2 native = graphics().assets().Get(need.path).nativeSize;
    int top = 0;
    TextureCache::BucketScale(3000 * pixelsPerPoint / std::min(native.x, native.y), &top);
    for (int step = top + 1 - RasterAhead::kStepsDown; step <= top + 1; ++step) {
      const auto size = TextureCache::SvgRasterSize(native, step);
      const auto file = names.FileFor(need.path, size.width, size.height);
      if (std::max(size.width, size.height) >= RasterAhead::kSmallestSide && (files.empty() || files.back() != file))
        files.push_back(file);
    }
  }
  ASSERT_GT(files.size(), 50u);

  graphics().PrepareAhead(needs);
  graphics().RenderOffscreen();
  EXPECT_GT(graphics().preparing(), 0) << "the frame waited for the queue";
  eng.reset();
  const auto made = std::count_if(files.begin(), files.end(), [](const auto& f) { return std::filesystem::exists(f); });
  EXPECT_LT(made, static_cast<std::ptrdiff_t>(files.size()) / 2)
      << "quitting made " << made << " of the " << files.size() << " sizes queued";
  EXPECT_FALSE(std::filesystem::exists(files.back())) << "the last picture's largest size was made before quitting";
}

// Differs from `b` by at most `tolerance` on any channel of any pixel (pictures made in bands may
// differ by a shade along an edge where a band starts).
bool NearPixels(SDL_Surface* a, SDL_Surface* b, int tolerance) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w * 4; ++x) {
      const int pa = static_cast<const unsigned char*>(a->pixels)[y * a->pitch + x];
      const int pb = static_cast<const unsigned char*>(b->pixels)[y * b->pitch + x];
      if (std::abs(pa - pb) > tolerance) return false;
    }
  return true;
}

SurfacePtr Copy(SDL_Surface* frame) { return SurfacePtr(SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0)); }

// With one thread, the frames make the queue: a piece each at the least (a size's row when the
// frame has no time to spare), the whole queue when it has.
TEST_F(RasterAheadTest, InFramesEachFrameMakesAPieceThatFitsItsShare) {
  SpriteAssets& assets = graphics().assets();
  const Vec2 native = assets.Get(kArrow).nativeSize;
  const PictureNeed need{kArrow, native * 4.0f, false};  // one size, at 4 pixels a point
  const auto size = TextureCache::SvgRasterSize(native, [&] {
    int step = 0;
    TextureCache::BucketScale(4, &step);
    return step;
  }());
  SvgBands whole(assets.Get(kArrow).bytes, size.width, size.height);
  whole.Next(size.height);
  const SurfacePtr expected(whole.Take());
  ASSERT_TRUE(expected);

  struct Case {
    double seconds;
    int pieces;                                 // Work calls until the queue is empty
  } cases[] = {{0, expected->h - 1}, {10, 1}};  // with no time: bands of two rows, four, then one
  for (const Case& c : cases) {
    Restart(450, 800);
    RasterAhead ahead(graphics().assets(), true);
    ahead.Prepare({need}, 1.0f);
    int pieces = 0;
    while (ahead.pending() > 0 && pieces < 10000) {
      ahead.Work(c.seconds);
      ++pieces;
    }
    EXPECT_EQ(pieces, c.pieces) << "a share of " << c.seconds
                                << " s: the sizes queued, the picture read, a row a piece, the picture kept";
    const SurfacePtr made(graphics().assets().TakePrepared(kArrow, size.width, size.height));
    EXPECT_TRUE(NearPixels(made.get(), expected.get(), 0)) << "a share of " << c.seconds << " s";
  }
}

// With one thread the first frame is not shown until the pictures it draws are made, and no
// frame rasterises: the frames make them in their shares meanwhile. A picture first drawn later
// is left out until a size far smaller than its own stands in, and drawn sharp once its own is
// made.
TEST_F(RasterAheadTest, InFramesNoFrameRasterisesAndTheFirstWaitsForItsPictures) {
  // More than kStandInStepsDown buckets from the first size, and more pixels than a frame's share
  // makes.
  constexpr float kLater = 80.0f;
  auto scene = [](float scale) {
    CreateObject("Main Camera")->AddComponent<Camera>()->backgroundColor = Color::Hex(0x1d2336);
    Object* arrow = CreateObject("Arrow");
    arrow->AddComponent<SpriteRenderer>(kArrow);
    arrow->localScale = {scale, scale, 1};
    return arrow;
  };
  const SurfacePtr drawnFirst = Copy((scene(0.1f), graphics().RenderOffscreen()));
  Restart(450, 800);
  const SurfacePtr drawnLater = Copy((scene(kLater), graphics().RenderOffscreen()));
  Restart(450, 800);
  scene(0)->SetActive(false);
  const SurfacePtr background = Copy(graphics().RenderOffscreen());

  Restart(450, 800);
  graphics().rasteriseInFrames(true);
  Object* arrow = scene(0.1f);
  graphics().RenderOffscreen();
  EXPECT_TRUE(graphics().holdingFirstFrame()) << "the first frame drew without its arrow";
  const SurfacePtr shown = Copy(graphics().RenderOffscreen());
  EXPECT_FALSE(graphics().holdingFirstFrame());
  EXPECT_TRUE(NearPixels(shown.get(), drawnFirst.get(), 8)) << "the first frame shown has its arrow";

  arrow->localScale = {kLater, kLater, 1};
  const SurfacePtr notYet = Copy(graphics().RenderOffscreen());
  EXPECT_TRUE(SamePixels(notYet.get(), background.get())) << "with nothing to stand in, the arrow is left out";
  SurfacePtr firstShown;
  for (int i = 0; i < 600 && !firstShown; ++i) {
    SurfacePtr frame = Copy(graphics().RenderOffscreen());
    if (!SamePixels(frame.get(), background.get())) firstShown = std::move(frame);
  }
  EXPECT_FALSE(NearPixels(firstShown.get(), drawnLater.get(), 8)) << "a smaller size stands in first";
  for (int i = 0; i < 6000 && graphics().preparing() > 0; ++i) graphics().RenderOffscreen();
  const SurfacePtr sharp = Copy(graphics().RenderOffscreen());
  EXPECT_TRUE(NearPixels(sharp.get(), drawnLater.get(), 8)) << "drawn at its own size once made";
  EXPECT_EQ(Rasterisations(), 0) << "no frame rasterised";
}

}  // namespace
