/*
 * Builds small scenes of sprites, particles and overlays, renders them headlessly and checks
 * chosen pixels of the saved screenshot against exact or near colours. The tests place objects in
 * world units and sample in screen points, so each expected position follows from the camera's
 * scale and the screen centre. Tests about texture memory render offscreen instead, and watch the
 * texture cache's byte and rasterisation counts. Scenes live in the fixture's engine, so a restart
 * means building them again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using testing_support::kBlue;
using testing_support::kGreen;
using testing_support::kRed;
using testing_support::PixelAt;
using testing_support::Rgba;
using testing_support::ToRgba;

namespace {

// Differs from black and from the pure fixture colours, so bare background cannot pass for a
// sprite or a placeholder cell.
constexpr Color kBackground = Color::Hex(0x202040);

class ScreenshotTest : public testing_support::RenderTest {
 protected:
  Camera* AddCamera() {
    auto* cam = CreateObject("Main Camera")->AddComponent<Camera>();
    cam->backgroundColor = kBackground;
    return cam;
  }
  // The object takes the sprite path as its name. Tests keep the returned renderer and reach the
  // object's scale and rotation through gameObject().
  SpriteRenderer* AddSprite(const char* path, Vec3 at, int order = 0) {
    Object* o = CreateObject(path);
    o->localPosition = at;
    auto* r = o->AddComponent<SpriteRenderer>(path);
    r->sortingOrder = order;
    return r;
  }
};

// With orthographic size 5 on 800 points one world unit is 80 points; the camera looks at
// the origin, which is the screen's centre (225, 400).
TEST_F(ScreenshotTest, SceneShowsSpritesAndParticlesWherePlaced) {
  AddCamera();
  // World y points up and screen y down: (-1, 2) lands at 225 - 80 = 145 and 400 - 160 = 240, and
  // the green sprite's (1, -2) at (305, 560).
  AddSprite("Sprites/red", {-1, 2, 0});
  AddSprite("Sprites/green", {1, -2, 0});
  Object* sparks = CreateObject("sparks");
  auto* ps = sparks->AddComponent<ParticleSystem>();
  // Start and end values are equal for both size and colour, so a particle's age cannot change the
  // yellow sampled at the centre.
  ps->count = 60;
  ps->startSpeed = {0.5f, 1.5f};
  ps->lifetime = {5, 5};
  ps->startSize = ps->endSize = {0.3f, 0.3f};
  ps->startColor = ps->endColor = Color::Hex(0xffff00);

  for (float pixelsPerPoint : {1.0f, 1.6f}) {
    graphics().screenshotScale(pixelsPerPoint);
    auto shot = Shot();
    ASSERT_TRUE(shot);
    // Takes screen points and converts them to pixels of this shot, so one set of coordinates
    // serves both scales: (145, 240) is read at pixel (232, 384) when the scale is 1.6.
    const auto at = [&](float x, float y) {
      return PixelAt(shot.get(), static_cast<int>(x * pixelsPerPoint), static_cast<int>(y * pixelsPerPoint));
    };
    EXPECT_EQ(shot->w, static_cast<int>(450 * pixelsPerPoint));
    EXPECT_EQ(shot->h, static_cast<int>(800 * pixelsPerPoint));
    EXPECT_EQ(at(145, 240), kRed) << "red sprite centre, scale " << pixelsPerPoint;
    // The square reaches 40 points from its centre, so 36 is inside and the 44 of the next check
    // is outside. Staying 4 points off the edge avoids blended edge pixels.
    EXPECT_EQ(at(145 - 36, 240 - 36), kRed) << "inside the red sprite's 80-point square";
    EXPECT_EQ(at(145 - 44, 240), ToRgba(kBackground)) << "just left of the red sprite";
    EXPECT_EQ(at(305, 560), kGreen) << "green sprite centre";
    // Half of 40 points is 20, so 24 points from the centre is already background.
    EXPECT_EQ(at(305 + 24, 560), ToRgba(kBackground)) << "the green sprite is 40 points wide";
    EXPECT_EQ(at(10, 790), ToRgba(kBackground)) << "empty corner";
    EXPECT_EQ(at(225, 400), (Rgba{255, 255, 0, 255})) << "particles around the centre";
  }
}

TEST_F(ScreenshotTest, SortingOrderThenCreationOrderDecidesWhatIsOnTop) {
  AddCamera();
  // Two stacks are drawn in one frame: the first, at the centre, is decided by sorting order
  // against creation order; the second, two units up at y = 240, has equal orders and is decided
  // by creation.
  AddSprite("Sprites/red", {0, 0, 0}, 1);
  AddSprite("Sprites/green", {0, 0, 0}, 0);  // lower order: under red although created later
  AddSprite("Sprites/blue", {0, 2, 0}, 5);
  AddSprite("Sprites/white", {0, 2, 0}, 5);  // same order: the later one is on top
  auto shot = Shot();
  EXPECT_EQ(PixelAt(shot.get(), 225, 400), kRed);
  EXPECT_EQ(PixelAt(shot.get(), 225, 240), (Rgba{255, 255, 255, 255}));
}

// The arrow is red on its left half and blue on its right.
TEST_F(ScreenshotTest, TurnsAndFlipsFollowTheObject) {
  // The blue half is expected at the mirrored point, so one offset describes both. A quarter turn
  // with offset (0, 20) expects red at (225, 420) and blue at (225, 380).
  struct Case {
    float degrees;
    bool flipX;
    Vec2 redSide;  // direction from the centre, screen points
  } cases[] = {
      {0, false, {-20, 0}},   {0, true, {20, 0}},
      {90, false, {0, 20}},  // counter-clockwise: the left half goes down
      {-90, false, {0, -20}}, {180, false, {20, 0}},
  };
  AddCamera();
  auto* arrow = AddSprite("Sprites/arrow", {0, 0, 0});
  for (const Case& c : cases) {
    // One arrow is reused for all cases, so both the angle and the flip are set each time and
    // nothing carries over from the case before.
    arrow->gameObject().localRotation = c.degrees;
    arrow->flipX = c.flipX;
    auto shot = Shot();
    EXPECT_EQ(PixelAt(shot.get(), static_cast<int>(225 + c.redSide.x), static_cast<int>(400 + c.redSide.y)), kRed)
        << c.degrees << " degrees, flipX " << c.flipX;
    EXPECT_EQ(PixelAt(shot.get(), static_cast<int>(225 - c.redSide.x), static_cast<int>(400 - c.redSide.y)), kBlue)
        << c.degrees << " degrees, flipX " << c.flipX;
  }
}

// A turned 80-point square covers 6400 pixels at any angle and keeps its corners where the
// turn puts them.
TEST_F(ScreenshotTest, TurnedSpritesCoverTheirAreaAndNoMore) {
  AddCamera();
  auto* red = AddSprite("Sprites/red", {0, 0, 0});
  for (float degrees : {0.0f, 30.0f, 45.0f, 137.0f, -71.0f}) {
    red->gameObject().localRotation = degrees;
    auto shot = Shot();
    // The window reaches 60 pixels each way from the centre. A turned 80-point square reaches at
    // most half its diagonal, about 56.6, so the count never misses a part of it.
    int covered = 0;
    for (int y = 340; y < 460; ++y)
      for (int x = 165; x < 285; ++x) covered += PixelAt(shot.get(), x, y) == kRed;
    // Pixels blended along the edges are not pure red and do not count, hence the 2 percent, or
    // 128 pixels, of leeway.
    EXPECT_NEAR(covered, 6400, 6400 * 0.02) << degrees << " degrees";
    // The corner (40, 40) of the square turns counter-clockwise; y is down on screen.
    const float r = (degrees + 45) * kDegToRad, reach = 40 * std::sqrt(2.0f);
    // Samples lie 3 points either side of the corner along the diagonal. At 0 degrees the inner
    // one is 53.6 points out, at pixel (262, 362), and the outer one 59.6 points out, at (267,
    // 357), with the corner itself at (265, 360).
    const int cx = static_cast<int>(225 + std::cos(r) * (reach - 3)),
              cy = static_cast<int>(400 - std::sin(r) * (reach - 3));
    EXPECT_EQ(PixelAt(shot.get(), cx, cy), kRed) << "just inside the turned corner at " << degrees << " degrees";
    const int ox = static_cast<int>(225 + std::cos(r) * (reach + 3)),
              oy = static_cast<int>(400 - std::sin(r) * (reach + 3));
    EXPECT_EQ(PixelAt(shot.get(), ox, oy), ToRgba(kBackground)) << "just outside it at " << degrees << " degrees";
  }
}

TEST_F(ScreenshotTest, TintAndAlphaBlendOverTheBackground) {
  auto* cam = AddCamera();
  cam->backgroundColor = Color::Black();
  auto* white = AddSprite("Sprites/white", {0, 0, 0});
  white->color = {1, 0, 0, 1};
  white->alpha(0.5f);
  EXPECT_FLOAT_EQ(white->alpha(), 0.5f);
  for (float degrees : {0.0f, 33.0f}) {  // upright quads and turned ones take different paths
    white->gameObject().localRotation = degrees;
    auto shot = Shot();
    const Rgba got = PixelAt(shot.get(), 225, 400);
    // Half of 255 is 127.5, so a rounding difference in blending must not fail the test.
    EXPECT_TRUE(got.Near({128, 0, 0, 255}, 3))
        << "expected half red over black at " << degrees << " degrees, got " << got;
  }
  white->enabled(false);
  auto shot = Shot("disabled");
  EXPECT_EQ(PixelAt(shot.get(), 225, 400), (Rgba{0, 0, 0, 255})) << "a disabled renderer draws nothing";
}

TEST_F(ScreenshotTest, MissingSpriteDrawsPlaceholderAndLogsOnce) {
  AddCamera();
  auto* a = AddSprite("Sprites/nowhere", {0, 0, 0});
  AddSprite("Sprites/nowhere", {0, 3, 0});
  // The overlay asks for the same missing path as the two sprites, so three users share a single
  // log line.
  graphics().AddOverlay([](Painter& p) { p.DrawSprite("Sprites/nowhere", {0, 0, 40, 40}, 0, Color::White()); });
  EXPECT_TRUE(a->sprite.missing);
  EXPECT_EQ(a->size(), (Vec2{1, 1})) << "a placeholder one world unit square";
  auto shot = Shot();
  // A second frame shows that the message is not repeated each time the placeholder is drawn.
  Shot("again");
  // Samples every second pixel of a 76-point square within the 80-point placeholder, 38 x 38 =
  // 1444 in all. Asking for over 200 of each colour proves a checker without fixing its cell size.
  int magenta = 0, black = 0;
  for (int y = 362; y < 438; y += 2)
    for (int x = 187; x < 263; x += 2) {
      const Rgba c = PixelAt(shot.get(), x, y);
      magenta += c == Rgba{255, 0, 255, 255};
      black += c == Rgba{0, 0, 0, 255};
    }
  EXPECT_GT(magenta, 200) << "magenta checker cells where the sprite stands";
  EXPECT_GT(black, 200) << "black checker cells where the sprite stands";
  // Magenta has a red channel of 255, while the background has 32.
  EXPECT_EQ(PixelAt(shot.get(), 20, 20).r, 255) << "the overlay's placeholder too";
  EXPECT_EQ(LogLines("Sprites/nowhere"), 1) << "one log line per missing path";
}

TEST_F(ScreenshotTest, DamagedSvgIsLoggedAndDrawnAsPlaceholder) {
  AddCamera();
  auto* r = AddSprite("Sprites/broken", {0, 0, 0});
  // The flag is set as soon as the sprite is added, before any frame is drawn.
  EXPECT_TRUE(r->sprite.missing);
  auto shot = Shot();
  // The placeholder spans 80 points, so 38 up and left of the centre falls in its top-left corner
  // cell.
  EXPECT_EQ(PixelAt(shot.get(), 225 - 38, 400 - 38), (Rgba{255, 0, 255, 255}));
  EXPECT_EQ(LogLines("Sprites/broken"), 1);
}

TEST_F(ScreenshotTest, DegenerateTransformsDrawNothingAndDoNotCrash) {
  AddCamera();
  const float nan = std::nanf("");
  // A zero scale, one far too large, one that is not a number and one negative and almost zero.
  // All sit at the centre in the same frame, so a single one drawing anything there would spoil
  // the background pixel.
  const Vec3 scales[] = {{0, 0, 1}, {1e30f, 1, 1}, {nan, 1, 1}, {1, -1e-30f, 1}};
  for (const Vec3& scale : scales) {
    auto* r = AddSprite("Sprites/red", {0, 0, 0});
    r->gameObject().localScale = scale;
    // A rotation keeps these off the path for upright quads, so the odd scales go through the
    // turning arithmetic.
    r->gameObject().localRotation = 30;
  }
  auto shot = Shot();
  EXPECT_EQ(PixelAt(shot.get(), 225, 400), ToRgba(kBackground));
}

TEST_F(ScreenshotTest, OverlaysDrawAfterTheWorldInTheOrderAdded) {
  AddCamera();
  // Even a very high sorting order does not lift a sprite above the overlays.
  AddSprite("Sprites/red", {0, 0, 0}, 1000);
  // The first rectangle spans x 200 to 250 and the second 225 to 250, so x = 210 shows only the
  // first and x = 240 shows whichever was drawn last. Removing the second by its id brings the
  // first back at 240.
  graphics().AddOverlay([](Painter& p) { p.FillRect({200, 380, 50, 40}, Color::Hex(0x00ff00)); });
  const int second = graphics().AddOverlay([](Painter& p) { p.FillRect({225, 380, 25, 40}, Color::Hex(0x0000ff)); });
  auto shot = Shot();
  EXPECT_EQ(PixelAt(shot.get(), 210, 400), kGreen) << "first overlay over the world";
  EXPECT_EQ(PixelAt(shot.get(), 240, 400), kBlue) << "second overlay over the first";
  graphics().RemoveOverlay(second);
  shot = Shot("removed");
  EXPECT_EQ(PixelAt(shot.get(), 240, 400), kGreen);
}

TEST_F(ScreenshotTest, FilledSpritesCoverThePartAsked) {
  // Expected directions: horizontal fills from the left; vertical from the bottom, so 0.3 covers y
  // 170 to 200; radial starts at the top and goes clockwise, so 0.75 leaves only the top-left
  // quarter empty.
  struct Case {
    FillMethod method;
    float amount;
    Vec2 filled, empty;  // points inside the 100 x 100 rectangle at (100, 100)
  } cases[] = {
      {FillMethod::Horizontal, 0.5f, {120, 150}, {180, 150}},
      {FillMethod::Vertical, 0.3f, {150, 190}, {150, 150}},
      {FillMethod::Radial360, 0.25f, {175, 125}, {125, 125}},  // top-right quarter only
      {FillMethod::Radial360, 0.75f, {125, 175}, {125, 125}},
  };
  AddCamera()->backgroundColor = Color::Black();
  const Case* current = &cases[0];
  // Registered once, it reads the case through a captured reference, so the loop only has to move
  // the pointer before each shot. The captured locals must outlive every frame that draws this
  // overlay.
  graphics().AddOverlay([&](Painter& p) {
    p.DrawSpriteFilled("Sprites/white", {100, 100, 100, 100}, Color::White(), current->method, current->amount);
  });
  for (const Case& c : cases) {
    current = &c;
    auto shot = Shot();
    const int method = static_cast<int>(c.method);
    EXPECT_EQ(PixelAt(shot.get(), static_cast<int>(c.filled.x), static_cast<int>(c.filled.y)),
              (Rgba{255, 255, 255, 255}))
        << "method " << method << " amount " << c.amount;
    EXPECT_EQ(PixelAt(shot.get(), static_cast<int>(c.empty.x), static_cast<int>(c.empty.y)), (Rgba{0, 0, 0, 255}))
        << "method " << method << " amount " << c.amount;
  }
}

TEST_F(ScreenshotTest, GrowingSpriteIsRasterisedOncePerSizeBucket) {
  AddCamera();
  auto* r = AddSprite("Sprites/red", {0, 0, 0});
  graphics().RenderOffscreen();
  // The first render's rasterisations are the baseline, so only those caused by growing are
  // counted.
  const int first = graphics().offscreenTextures()->rasterisations();
  for (int frame = 0; frame <= 100; ++frame) {
    const float s = 1.0f + static_cast<float>(frame) / 100.0f;  // doubles over 100 frames
    r->gameObject().localScale = {s, s, 1};
    graphics().RenderOffscreen();
  }
  const int grown = graphics().offscreenTextures()->rasterisations() - first;
  // 1.25 cubed is 1.953, a little under 2, so doubling the size crosses three bucket limits, or
  // four depending on where in a bucket it starts. Without buckets each of the 100 size changes
  // could need its own texture.
  EXPECT_LE(grown, 4) << "1.25 buckets from 1x to 2x; got " << grown << " rasterisations";
  EXPECT_GE(grown, 3);
}

TEST_F(ScreenshotTest, TextureMemoryStaysWithinItsBudget) {
  AddCamera();
  auto* r = AddSprite("Sprites/red", {0, 0, 0});
  graphics().RenderOffscreen();
  TextureCache& cache = *graphics().offscreenTextures();
  constexpr size_t kBudget = 300'000;
  cache.budgetBytes(kBudget);
  // The factor 1.3 is larger than the bucket ratio of 1.25, so no two steps can share a bucket.
  for (float s = 0.5f; s < 3.0f; s *= 1.3f) {  // every step needs a new size bucket
    r->gameObject().localScale = {s, s, 1};
    graphics().RenderOffscreen();
    // Only the texture drawn this frame may stand over the budget.
    const size_t drawn = static_cast<size_t>(std::pow(std::ceil(100 * TextureCache::BucketScale(s * 0.8f)), 2)) * 8;
    // The estimate matters at the last step: a scale of about 2.41 times 0.8 is 1.93, bucket
    // 1.953, giving a side of 196 and 196 x 196 x 8 = 307328 bytes, above the 300000 budget. At
    // the smaller steps the budget itself is the limit.
    EXPECT_LE(cache.bytes(), std::max(kBudget, drawn)) << "scale " << s;
  }
  EXPECT_EQ(PixelAt(Shot().get(), 225, 400), kRed) << "still drawn after evictions";
}

// Over the budget, the least recently drawn textures go first, and only until the rest fits: a
// size drawn a frame ago that fits beside the new one is kept and not rasterised again.
TEST_F(ScreenshotTest, TrimmingFreesTheOldestTexturesOnlyUntilTheRestFits) {
  static constexpr float kScales[] = {1.0f, 1.3f, 1.7f};  // one size bucket each
  // Draws the same sprite at each scale in turn and, when given a vector, records how much the
  // cache grew each time. The differences are unsigned, so the measuring run must not free
  // anything along the way.
  auto drawEach = [this](std::vector<size_t>* bytes) {
    AddCamera();
    auto* r = AddSprite("Sprites/red", {0, 0, 0});
    for (float s : kScales) {
      const size_t before = graphics().offscreenTextures()->bytes();
      r->gameObject().localScale = {s, s, 1};
      graphics().RenderOffscreen();
      if (bytes) bytes->push_back(graphics().offscreenTextures()->bytes() - before);
    }
    return r;
  };
  // Rendering before the sprite exists keeps whatever an empty scene loads out of the first
  // measured size.
  graphics().RenderOffscreen();
  std::vector<size_t> bytes;
  drawEach(&bytes);
  ASSERT_EQ(bytes.size(), 3u);

  // A new engine starts with an empty texture cache, so the second run repeats the first with only
  // the budget changed.
  Restart(450, 800);
  graphics().RenderOffscreen();
  TextureCache& cache = *graphics().offscreenTextures();
  // Half of the first texture is added as slack: enough for the last two sizes beside what was
  // already loaded, but not for all three. Drawing the third size must therefore free the first,
  // and freeing the first is enough.
  cache.budgetBytes(cache.bytes() + bytes[1] + bytes[2] + bytes[0] / 2);  // room for the last two
  SpriteRenderer* r = drawEach(nullptr);
  const int made = cache.rasterisations();
  // The order of these two checks matters: drawing the first size again needs room and may push
  // out another, so the size expected to be kept is tried before it.
  r->gameObject().localScale = {kScales[1], kScales[1], 1};
  graphics().RenderOffscreen();
  EXPECT_EQ(cache.rasterisations(), made) << "the size drawn a frame ago was freed though it fitted";
  r->gameObject().localScale = {kScales[0], kScales[0], 1};
  graphics().RenderOffscreen();
  EXPECT_EQ(cache.rasterisations(), made + 1) << "the oldest size was kept over the budget";
}

TEST(TextureBuckets, RoundUpToPowersOfOneAndAQuarter) {
  // An exact power stays where it is, as 1.25 does, while 1.3 goes up to 1.25 squared, 1.5625.
  // Scales below 1 use negative powers: 0.5 goes up to 0.8 cubed, 0.512. No power rounds up from
  // zero, which gives 1.
  struct Case {
    float scale, bucket;
  } cases[] = {{1, 1}, {1.1f, 1.25f}, {1.25f, 1.25f}, {1.3f, 1.5625f}, {0.5f, 0.512f}, {0, 1}};
  for (const Case& c : cases) EXPECT_NEAR(TextureCache::BucketScale(c.scale), c.bucket, 1e-3f) << "scale " << c.scale;
}

}  // namespace
