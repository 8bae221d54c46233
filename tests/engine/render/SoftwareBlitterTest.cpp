/*
 * Draws turned, scaled, tinted and clipped shapes with SoftwareBlitter and checks the surfaces
 * pixel by pixel. Picture and Background build repeatable input; Corners turns a Draw into four
 * points, which go both to Blit, running the blitter, and to Reference, working out the same quad
 * in floating point. Only the comparison with Reference leaves room for differences: runs that
 * vary the thread count or SIMD must agree exactly. Drawing calls stand between Begin and Finish,
 * and pixels are read after Finish. The SIMD switch is static, so the fixture turns it back on
 * after each test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/render/SoftPicture.h"
#include "engine/render/WorkerPool.h"
#include "engine/render/detail/SoftwareBlitter.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

using Surface = testing_support::SurfacePtr;

Surface Make(int w, int h) { return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)); }

// The pitch counts bytes, so the row offset is added to a byte pointer before the cast to words.
// There is no range check: x and y must lie inside the surface.
uint32_t& At(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// Red goes in the lowest byte, which matches RGBA32 in memory on a little-endian machine. Each
// argument must be 0 to 255, or it spills into the next channel.
uint32_t Word(int r, int g, int b, int a) {
  return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(a) << 24;
}

// A 40 x 30 picture: a soft-edged disc, and a one-texel line down the right edge, the kind of
// thin border an outline that is too tight would shave off. Transparent elsewhere.
Surface Picture() {
  Surface s = Make(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - 15, static_cast<float>(y) + 0.5f - 15);
      // Alpha falls from 255 to 0 between distances 10 and 13: at 11.5 it is 255 * 1.5 / 3, cut to
      // 127.
      int a = d < 10 ? 255 : d < 13 ? static_cast<int>(255 * (13 - d) / 3) : 0;
      int r = 40 + x * 5, g = 200 - y * 5, b = 90;
      if (x == 39 && y >= 4 && y < 26) r = 250, g = 250, b = 20, a = 255;
      At(s.get(), x, y) = Word(r, g, b, a);
    }
  return s;
}

// A noisy opaque background, so a wrong blend shows.
Surface Background(int w, int h) {
  Surface s = Make(w, h);
  // The fixed seed makes two calls of one size give the same noise. The tests depend on it: the
  // expected and the drawn surface must start out equal.
  std::mt19937 rng(3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) At(s.get(), x, y) = Word(rng() % 256, rng() % 256, rng() % 256, 255);
  return s;
}

// The quad is centred on cx, cy and turned about that point. An empty {} for uv leaves UvRect's
// own defaults.
struct Draw {
  float cx, cy, w, h, degrees;
  SDL_Color tint;
  UvRect uv;
};

// The corners run top left, top right, bottom right, bottom left before turning. As y points down,
// positive degrees turn clockwise on screen: at 90 the right-hand side ends up at the bottom.
void Corners(const Draw& d, Vec2 out[4]) {
  const float r = d.degrees * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
  const Vec2 local[4] = {{-d.w / 2, -d.h / 2}, {d.w / 2, -d.h / 2}, {d.w / 2, d.h / 2}, {-d.w / 2, d.h / 2}};
  for (int i = 0; i < 4; ++i)
    out[i] = {d.cx + local[i].x * cs - local[i].y * sn, d.cy + local[i].x * sn + local[i].y * cs};
}

const Draw kDraws[] = {
    {60, 50, 40, 30, 0, {255, 255, 255, 255}, {}},                    // one texel a pixel
    {150, 60, 97, 71, 0, {255, 255, 255, 255}, {}},                   // upright, enlarged
    {70, 140, 80, 60, 33, {255, 255, 255, 255}, {}},                  // turned
    {170, 150, 55, 90, -121, {200, 120, 255, 180}, {}},               // turned, tinted, see-through
    {60, 220, 30, 22, 200, {255, 255, 255, 255}, {1, 0, 0, 1}},       // mirrored
    {160, 230, 70, 50, 12, {90, 255, 160, 255}, {0, 0.2f, 0.6f, 1}},  // part of the picture
    {230, 110, 12, 9, 77, {255, 255, 255, 255}, {}},                  // shrunk
    {235, 10, 60, 40, 45, {255, 255, 255, 255}, {}},                  // over the edge
};

// What each draw should give: every pixel centre mapped back into the picture exactly.
void Reference(SDL_Surface* dst, const SoftPicture& pic, const Draw& d) {
  Vec2 c[4];
  Corners(d, c);
  // The two edges from the first corner serve as axes. A pixel centre p is solved for p = s * ex +
  // r * ey by Cramer's rule, so s and r run from 0 to 1 across the quad whatever its angle.
  const Vec2 ex = c[1] - c[0], ey = c[3] - c[0];
  const float det = ex.x * ey.y - ex.y * ey.x;
  const SDL_Surface* src = pic.pixels();
  for (int y = 0; y < dst->h; ++y)
    for (int x = 0; x < dst->w; ++x) {
      // For the first of kDraws the corner is (40, 35), so pixel (40, 35) gives px = py = 0.5, s =
      // 0.5 / 40 = 0.0125 and, with u running from 0 to 1, texel column 0.
      const float px = static_cast<float>(x) + 0.5f - c[0].x, py = static_cast<float>(y) + 0.5f - c[0].y;
      const float s = (ey.y * px - ey.x * py) / det, r = (ex.x * py - ex.y * px) / det;
      // The range is half open, so a centre exactly on the far edge is left out.
      if (s < 0 || s >= 1 || r < 0 || r >= 1) continue;
      const float u = d.uv.u0 + s * (d.uv.u1 - d.uv.u0), v = d.uv.v0 + r * (d.uv.v1 - d.uv.v0);
      // The clamp matters for the mirrored draw: there u starts at 1, and s = 0 would give column
      // 40 of a picture whose last column is 39.
      const int tx = std::min(src->w - 1, static_cast<int>(u * static_cast<float>(src->w))),
                ty = std::min(src->h - 1, static_cast<int>(v * static_cast<float>(src->h)));
      const uint32_t t =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + ty * src->pitch)[tx];
      // The tint's colours are multiplied by its alpha first, rounding to nearest: 200 at alpha
      // 180 becomes 36127 / 255 = 141. The blend below adds the source without multiplying by
      // alpha again, so the texels of pixels() are taken as already multiplied by theirs.
      const unsigned k[4] = {(d.tint.r * d.tint.a + 127u) / 255, (d.tint.g * d.tint.a + 127u) / 255,
                             (d.tint.b * d.tint.a + 127u) / 255, d.tint.a};
      unsigned sc[4];
      for (int i = 0; i < 4; ++i) sc[i] = (((t >> (8 * i)) & 0xff) * k[i] + 127) / 255;
      if (sc[3] == 0) continue;
      uint32_t& out = At(dst, x, y);
      uint32_t result = 0;
      // Source plus what the source's alpha lets through of the destination. The cap at 255 keeps
      // a rounding excess from carrying into the neighbouring channel.
      for (int i = 0; i < 4; ++i)
        result |= std::min(255u, sc[i] + ((((out >> (8 * i)) & 0xff) * (255 - sc[3]) + 127) / 255)) << (8 * i);
      out = result;
    }
}

Surface Blit(const std::vector<Draw>& draws, const SoftPicture& pic, int threads) {
  Surface dst = Background(260, 260);
  // Declared after dst, so the blitter is destroyed before the surface it draws into could be.
  SoftwareBlitter blitter(threads);
  blitter.Begin(dst.get());
  const SDL_Rect clip{0, 0, dst->w, dst->h};
  for (const Draw& d : draws) {
    Vec2 c[4];
    Corners(d, c);
    blitter.Quad(clip, pic, c, d.tint, d.uv);
  }
  // With several threads the recorded shapes may still be being drawn; the surface is complete
  // only after this call.
  blitter.Finish();
  return dst;
}

int Differences(SDL_Surface* a, SDL_Surface* b) {
  int n = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) n += At(a, x, y) != At(b, x, y);
  return n;
}

class SoftwareBlitterTest : public testing::Test {
 protected:
  void TearDown() override { SoftwareBlitter::UseSimd(true); }
  // Must stay above _picture: members are initialised in order of declaration, and _picture is
  // built from this surface.
  Surface _source = Picture();
  SoftPicture _picture{_source.get()};
};

TEST_F(SoftwareBlitterTest, DrawsWhatMappingEachPixelBackWouldDraw) {
  for (const Draw& d : kDraws) {
    Surface expected = Background(260, 260);
    Reference(expected.get(), _picture, d);
    Surface got = Blit({d}, _picture, 1);
    // Texel edges may fall a pixel apart (the blitter steps in fixed point); nothing else.
    const int covered = static_cast<int>(d.w * d.h);
    // The allowance grows with the area: 40 x 30 gives 1200 / 25 + 4 = 52 pixels, while the 12 x 9
    // draw gets 108 / 25 + 4 = 8.
    EXPECT_LE(Differences(expected.get(), got.get()), covered / 25 + 4)
        << "draw at (" << d.cx << ", " << d.cy << ") turned " << d.degrees;
  }
  // The line on the picture's very edge survives the outline.
  Surface upright = Blit({{60, 50, 80, 60, 0, {255, 255, 255, 255}, {}}}, _picture, 1);
  // The picture is doubled from (20, 20), so texel column 39 covers x 98 and 99, and its line,
  // rows 4 to 25, covers y 28 to 71. The rows checked lie well inside that, and the line is
  // opaque, so no background mixes in.
  for (int y = 35; y < 65; ++y) EXPECT_EQ(At(upright.get(), 98, y), Word(250, 250, 20, 255)) << "row " << y;
}

TEST_F(SoftwareBlitterTest, SimdThreadsAndPlainCodeGiveTheSamePixels) {
  const std::vector<Draw> draws(std::begin(kDraws), std::end(kDraws));
  Surface one = Blit(draws, _picture, 1);
  Surface many = Blit(draws, _picture, 5);
  EXPECT_EQ(Differences(one.get(), many.get()), 0) << "one thread against five";
  // The skip comes after the thread comparison, so that part is checked on every machine.
  if (!SoftwareBlitter::SimdAvailable()) GTEST_SKIP() << "no AVX2 on this CPU";
  SoftwareBlitter::UseSimd(false);
  Surface plain = Blit(draws, _picture, 1);
  EXPECT_EQ(Differences(one.get(), plain.get()), 0) << "AVX2 against plain code";
}

// Hundreds of draws: the threads take shapes while more are recorded, sleep when the
// recording lags and are woken in batches; none of it may change a pixel.
TEST_F(SoftwareBlitterTest, ALongFrameOnThreadsGivesTheSamePixelsAsOneThread) {
  std::vector<Draw> draws;
  // Sixty rounds of eight draws make 480, shifted by -9 to 9 pixels. Alpha runs from 40 to 99, so
  // overlapping draws show through each other and a change in their order would change pixels.
  for (int round = 0; round < 60; ++round)
    for (Draw d : kDraws) {
      d.cx += static_cast<float>(round % 7) * 3 - 9;
      d.degrees += static_cast<float>(round) * 11;
      d.tint.a = static_cast<uint8_t>(40 + round);
      draws.push_back(d);
    }
  Surface one = Blit(draws, _picture, 1);
  for (int threads : {2, 5, 0}) {
    Surface many = Blit(draws, _picture, threads);
    EXPECT_EQ(Differences(one.get(), many.get()), 0) << "one thread against " << threads;
  }
}

#if defined(__linux__)
// With every core taken by other threads, an adapting blitter draws on the caller alone rather
// than queue its threads behind them.
TEST(SoftwareBlitterLoadTest, ABusyMachineGetsOneDrawingThread) {
  const int cores = WorkerPool::DefaultThreads(1024);
  std::atomic<bool> stop{false};
  // Declared after stop, so these threads are joined before the flag they read is destroyed.
  std::vector<std::jthread> busy;
  busy.reserve(static_cast<size_t>(cores) + 1);
  for (int i = 0; i < cores + 1; ++i)
    busy.emplace_back([&stop] {
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  SoftwareBlitter blitter(0);
  Surface dst = Background(64, 64);
  int fewest = blitter.threads();
  ASSERT_LE(fewest, SoftwareBlitter::kDefaultThreads);
  for (int tries = 0; tries < 5; ++tries) {  // the count is the moment's; a waking thread may be missed
    SoftwareBlitter fresh(0);
    fresh.Begin(dst.get());
    // The lowest count is kept, so one try that sees the load is enough.
    fewest = std::min(fewest, fresh.activeThreads());
  }
  stop = true;
  EXPECT_EQ(fewest, 1) << cores << " cores, all busy";
  EXPECT_GE(blitter.threads(), 1);
}
#endif

// A radial fill is a fan of triangles: half-transparent white over black must come out one
// even grey, with no seam blended twice and no gap between the triangles.
TEST_F(SoftwareBlitterTest, TrianglesOfAFanMeetWithoutSeamsOrGaps) {
  Surface white = Make(8, 8);
  SDL_FillRect(white.get(), nullptr, Word(255, 255, 255, 255));
  SoftPicture pic(white.get());
  for (bool simd : {true, false}) {
    SoftwareBlitter::UseSimd(simd);
    Surface dst = Make(120, 120);
    SoftwareBlitter blitter(3);
    blitter.Begin(dst.get());
    blitter.Clear({0, 0, 0, 255});
    const SDL_Rect clip{0, 0, 120, 120};
    const Vec2 centre{60.3f, 59.7f};
    constexpr int kSlices = 11;
    for (int i = 0; i < kSlices; ++i) {
      // Slice i's a1 and slice i + 1's a0 come from the same expression, so neighbours share the
      // same outer corner to the last bit.
      const float a0 = static_cast<float>(i) * 6.2831853f / kSlices,
                  a1 = static_cast<float>(i + 1) * 6.2831853f / kSlices;
      const Vec2 c[3] = {centre,
                         {centre.x + 50 * std::sin(a0), centre.y - 50 * std::cos(a0)},
                         {centre.x + 50 * std::sin(a1), centre.y - 50 * std::cos(a1)}};
      const Vec2 uv[3] = {{0.5f, 0.5f}, {0.5f, 0}, {1, 0}};
      // One layer gives 128 in each colour, and alpha 128 + 127 = 255. A pixel drawn twice would
      // come out at 192, a missed one at 0, so both faults show.
      blitter.Triangle(clip, pic, c, uv, {255, 255, 255, 128});
    }
    blitter.Finish();
    int grey = 0, other = 0;
    // The 60 x 60 square lies wholly inside the fan: its farthest pixel centre is about 42.1 from
    // the middle, while the straight outer edges come no nearer than 50 * cos(pi / 11), about 48.
    for (int y = 30; y < 90; ++y)
      for (int x = 30; x < 90; ++x) (At(dst.get(), x, y) == Word(128, 128, 128, 255) ? grey : other)++;
    EXPECT_EQ(other, 0) << "pixels inside the fan not drawn exactly once (simd " << simd << ")";
    EXPECT_EQ(grey, 3600);
  }
}

TEST_F(SoftwareBlitterTest, FillsBlendAndCoverPixelCentresInside) {
  Surface dst = Make(20, 10);
  SoftwareBlitter blitter(2);
  blitter.Begin(dst.get());
  blitter.Clear({10, 20, 30, 255});
  blitter.Fill({0, 0, 20, 10}, {2.6f, 1.4f, 5.0f, 3.2f}, {255, 0, 0, 255});  // x 3..7, y 1..4
  blitter.Fill({0, 0, 15, 10}, {10, 0, 20, 10}, {0, 0, 255, 128});           // clipped at x 15
  blitter.Finish();
  EXPECT_EQ(At(dst.get(), 0, 0), Word(10, 20, 30, 255));
  EXPECT_EQ(At(dst.get(), 3, 1), Word(255, 0, 0, 255));
  EXPECT_EQ(At(dst.get(), 7, 4), Word(255, 0, 0, 255));
  EXPECT_EQ(At(dst.get(), 2, 1), Word(10, 20, 30, 255)) << "centre 2.5 lies left of 2.6";
  EXPECT_EQ(At(dst.get(), 8, 4), Word(10, 20, 30, 255)) << "centre 8.5 lies right of 7.6";
  EXPECT_EQ(At(dst.get(), 3, 5), Word(10, 20, 30, 255)) << "centre 5.5 lies below 4.6";
  // Blue at alpha 128 keeps 127 / 255 of what lies below: 10 becomes 5, 20 becomes 10, and 30
  // becomes 15, to which 128 is added.
  EXPECT_EQ(At(dst.get(), 12, 5), Word(5, 10, 143, 255));
  EXPECT_EQ(At(dst.get(), 15, 5), Word(10, 20, 30, 255)) << "outside the clip";
}

TEST_F(SoftwareBlitterTest, DegenerateDrawsAreSkipped) {
  Surface dst = Background(64, 64);
  Surface before = Background(64, 64);
  Surface clear = Make(4, 4);
  SDL_FillRect(clear.get(), nullptr, 0);
  SoftPicture invisible(clear.get());
  // With no visible texel the outline has no points, so a quad of this picture has nothing to
  // cover.
  EXPECT_EQ(invisible.outline().count, 0);
  SoftwareBlitter blitter(2);
  blitter.Begin(dst.get());
  const SDL_Rect clip{0, 0, 64, 64};
  const float nan = std::nanf("");
  // In the last case the 40 texels of _picture would be squeezed into 0.001 pixel, a step of
  // 40,000 texels per pixel.
  const Vec2 bad[][4] = {
      {{nan, 0}, {10, 0}, {10, 10}, {0, 10}},        // not a number
      {{0, 0}, {1e9f, 0}, {1e9f, 1e9f}, {0, 1e9f}},  // runaway scale
      {{5, 5}, {5, 5}, {5, 5}, {5, 5}},              // a point
      {{0, 0}, {30, 30}, {60, 60}, {30, 30}},        // a line
      {{0, 0}, {0.001f, 0}, {0.001f, 60}, {0, 60}},  // thinner than a texel step allows
  };
  for (const auto& c : bad) blitter.Quad(clip, _picture, c, {255, 255, 255, 255});
  // These corners are sound, so the next two quads can be skipped only for the empty picture and
  // for the tint's zero alpha.
  const Vec2 fine[4] = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
  blitter.Quad(clip, invisible, fine, {255, 255, 255, 255});
  blitter.Quad(clip, _picture, fine, {255, 255, 255, 0});
  blitter.Fill(clip, {nan, 0, 10, 10}, {255, 0, 0, 255});
  blitter.Fill(clip, {0, 0, -5, 10}, {255, 0, 0, 255});
  blitter.Finish();
  EXPECT_EQ(Differences(dst.get(), before.get()), 0);
}

}  // namespace
