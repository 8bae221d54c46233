/*
 * Runs pictures through the raster cache and compares what comes back, pixel by pixel, with a
 * direct rasterisation of the same SVG. The fixture gives each test its own folder, a counter that
 * rises when the cache calls the rasteriser, and a ring-buffer log sink. Most cases fill the
 * folder through one cache object, then open another on the same folder to stand for a later
 * launch, and tell a hit from a miss by the counter. The remaining tests cover the default folder,
 * and whole engine frames drawn with an empty and then a filled cache.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/SoundCache.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RasterCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/ScopedEnv.h"

using namespace engine;
using testing_support::PixelAt;
using testing_support::SurfacePtr;

namespace {

namespace fs = std::filesystem;

// Soft edges and a gradient, so a pixel out of place shows.
constexpr std::string_view kPicture = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="24">
<defs><linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#8a4b1f"/>
<stop offset="1" stop-color="#f2c14e"/></linearGradient></defs>
<rect x="1" y="1" width="38" height="22" rx="7" fill="url(#g)" stroke="#3a1d0b"/>
<circle cx="28" cy="12" r="5.5" fill="#ffffff" fill-opacity="0.6"/></svg>)svg";

// Swaps the second gradient colour for another of the same seven characters, so the edited SVG has
// the same byte count and differs only in content. The colour must stay in the picture text: if
// find() missed it, replace() would throw std::out_of_range.
std::string Edited(std::string_view svg) {
  std::string s(svg);
  s.replace(s.find("#f2c14e"), 7, "#2e86de");
  return s;
}

// Only a view of the caller's characters; nothing is copied, so the text must outlive the span.
std::span<const unsigned char> Bytes(std::string_view s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// The stream reads straight from the SVG text, and loading does not close it, hence the explicit
// close afterwards. The caller owns the returned surface, which is null if the SVG cannot be
// loaded.
SDL_Surface* Rasterise(std::string_view svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

// Empty when both hold the same pixels, else where they first differ.
std::string PixelDifference(SDL_Surface* a, SDL_Surface* b) {
  // Null surfaces are reported as text, so a failed load becomes a readable mismatch and not a
  // crash. If both are null, the first is named.
  if (!a || !b) return std::string("missing picture: ") + (a ? "second" : "first");
  if (a->w != b->w || a->h != b->h)
    return "size " + std::to_string(a->w) + "x" + std::to_string(a->h) + " vs " + std::to_string(b->w) + "x" +
           std::to_string(b->h);
  // Both sizes are equal by now, so one pair of bounds serves both pictures. The scan goes row by
  // row and stops at the first mismatch.
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x)
      if (!(PixelAt(a, x, y) == PixelAt(b, x, y))) {
        std::ostringstream out;
        out << "pixel (" << x << ", " << y << "): " << PixelAt(a, x, y) << " vs " << PixelAt(b, x, y);
        return out.str();
      }
  return "";
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<char> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters when the new bytes are fewer than the old. The stream is a temporary, so the
// file is flushed and closed when this statement ends and can be read back at once.
void WriteFile(const fs::path& p, const std::vector<char>& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class RasterCacheTest : public ::testing::Test {
 protected:
  // Clears leftovers of an earlier process that had the same pid, so each test starts with no
  // folder at all. ForgetLog() also installs the first sink.
  void SetUp() override {
    fs::remove_all(folder);
    ForgetLog();
  }
  // The default logger outlives the test, so the sink has to be taken off it or later tests would
  // go on logging into it. Removal uses an error code so that a failure does not throw during
  // teardown.
  void TearDown() override {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _log), sinks.end());
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // LogLines() sees only what is logged after this.
  void ForgetLog() {
    // Swaps the old ring buffer for an empty one. On the first call _log is still null, so nothing
    // is erased. The buffer holds 64 messages and drops the oldest beyond that.
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _log), sinks.end());
    _log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    sinks.push_back(_log);
  }
  // One picture through the cache, counting the times the rasteriser runs.
  SurfacePtr Get(RasterCache& cache, std::string_view svg, int w = 80, int h = 48,
                 std::string_view path = "Sprites/Test/log") {
    // The callback is the only place that raises the counter, so a hit leaves it unchanged, while
    // the expected pictures made by calling Rasterise() directly do not count. The returned
    // surface is owned by the SurfacePtr.
    return SurfacePtr(cache.Get(path, Bytes(svg), w, h, [&] {
      ++rasterised;
      return Rasterise(svg, w, h);
    }));
  }
  // Lines come back oldest first, so back() is the latest match.
  std::vector<std::string> LogLines(std::string_view text) const {
    std::vector<std::string> found;
    for (const std::string& line : _log->last_formatted())
      if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
  }

  // The pid keeps parallel test processes apart and the test name keeps the tests of one process
  // apart. The initialiser needs a running test, because current_test_info() is null outside one.
  fs::path folder = fs::temp_directory_path() / ("splinter-raster-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Running total for the whole test; tests that fill the cache first set it back to zero before
  // the part they measure.
  int rasterised = 0;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> _log;
};

TEST_F(RasterCacheTest, ALaterLaunchReadsThePixelsTheRasteriserMade) {
  const SurfacePtr expected(Rasterise(kPicture, 80, 48));
  {
    // The scope ends the first cache before the second opens, so nothing held in memory can
    // account for the hit below; only the folder is shared.
    RasterCache first(folder);
    EXPECT_EQ(PixelDifference(Get(first, kPicture).get(), expected.get()), "");
    EXPECT_EQ(first.stores(), 1);
  }
  RasterCache later(folder);
  const SurfacePtr cached = Get(later, kPicture);
  EXPECT_EQ(rasterised, 1) << "the second launch reads the file instead of rasterising";
  EXPECT_EQ(later.hits(), 1);
  EXPECT_EQ(PixelDifference(cached.get(), expected.get()), "");
  EXPECT_TRUE(LogLines("Picture cache").empty()) << LogLines("Picture cache").front();
}

// Kept a piece at a time, with no time to spare: each step does one slice of rows, the file is
// in place only after the last (a reader meanwhile finds none), and it reads back as made; one
// dropped unfinished leaves no file, temporary or not.
TEST_F(RasterCacheTest, APictureKeptInPiecesIsInPlaceOnlyWhenWhole) {
  constexpr int kW = 80, kH = 48;  // two slices, the second short
  const SurfacePtr made(Rasterise(kPicture, kW, kH));
  // RGBA32 means the bytes lie in memory as red, green, blue, alpha whatever the machine's byte
  // order.
  ASSERT_EQ(made->format->format, SDL_PIXELFORMAT_RGBA32);
  // Division rounded up, so a short last slice counts as one. With 32 rows a slice, for instance,
  // 48 rows give (48 + 31) / 32 = 2.
  const int slices = (kH + RasterCache::kKeepSliceRows - 1) / RasterCache::kKeepSliceRows;
  RasterCache cache(folder);
  {
    // A whole store takes two passes over the slices, so slices + 1 steps stop it one step into
    // the writing pass: step 3 of 4 for two slices. Leaving the scope then destroys it unfinished.
    auto dropped = cache.StartKeep("Sprites/Test/dropped", Bytes(kPicture), kW, kH, made.get());
    ASSERT_TRUE(dropped);
    for (int i = 0; i < slices + 1; ++i) ASSERT_FALSE(dropped->Step(0)) << "done after " << i + 1 << " steps";
  }
  // is_empty() would throw if the folder did not exist. The message is evaluated only on failure,
  // when there is an entry for the iterator to point at.
  EXPECT_TRUE(fs::is_empty(folder)) << "a store dropped unfinished left " << fs::directory_iterator(folder)->path();

  auto keeping = cache.StartKeep("Sprites/Test/log", Bytes(kPicture), kW, kH, made.get());
  ASSERT_TRUE(keeping);
  // The rows hashed a slice a step, then written (the last step puts the file in place).
  int steps = 1;
  // The counter starts at 1 because the final, successful Step() never reaches the increment. With
  // two slices, three steps return false and the fourth returns true, leaving steps at 4. The
  // assertion inside stops a store that never finishes from looping for ever.
  for (; !keeping->Step(0); ++steps) {
    ASSERT_LE(steps, 2 * slices) << "the store never ends";
    EXPECT_FALSE(fs::exists(cache.FileFor("Sprites/Test/log", kW, kH))) << "in place after " << steps << " steps";
  }
  EXPECT_EQ(steps, 2 * slices);
  EXPECT_EQ(cache.stores(), 1);
  RasterCache later(folder);
  const SurfacePtr cached = Get(later, kPicture, kW, kH);
  // The picture handed to StartKeep() was made outside Get(), so even one count here would mean a
  // miss.
  EXPECT_EQ(rasterised, 0) << "the picture kept in pieces was not read back";
  EXPECT_EQ(PixelDifference(cached.get(), made.get()), "");
  EXPECT_TRUE(LogLines("Picture cache").empty()) << LogLines("Picture cache").front();
}

TEST_F(RasterCacheTest, AnEditedPictureAnotherSizeOrAnotherPathIsRasterisedAfresh) {
  const std::string edited = Edited(kPicture);
  // Each case changes one part of the request and leaves the rest as primed. The two paths differ
  // only in a slash against an underscore, so a file name made by turning slashes into underscores
  // would be the same for both, and the path itself must still tell them apart.
  struct Case {
    const char* what;
    std::string_view svg;
    int w, h;
    std::string_view path;
    bool hit;
  } cases[] = {
      {"the same picture", kPicture, 80, 48, "Sprites/Test/log", true},
      {"an edited picture", edited, 80, 48, "Sprites/Test/log", false},
      {"another size", kPicture, 100, 60, "Sprites/Test/log", false},
      {"another path", kPicture, 80, 48, "Sprites/Test_log", false},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder);
    RasterCache primed(folder);
    Get(primed, kPicture);
    // Priming has just raised the counter; from here it counts only what the second cache does.
    rasterised = 0;
    RasterCache cache(folder);
    const SurfacePtr got = Get(cache, c.svg, c.w, c.h, c.path);
    EXPECT_EQ(rasterised, c.hit ? 0 : 1) << c.what;
    // Made from the case's own SVG and size, so a stale picture served by mistake fails on its
    // pixels as well as on the count.
    const SurfacePtr expected(Rasterise(c.svg, c.w, c.h));
    EXPECT_EQ(PixelDifference(got.get(), expected.get()), "") << c.what;
  }
}

TEST_F(RasterCacheTest, ADamagedFileIsLoggedAndThePictureRasterisedAndStoredAgain) {
  // Each edit works on the complete file in memory. The single-bit flip and the fill with 'x' keep
  // the length, so a size check alone cannot notice them; the other edits change the length.
  struct Case {
    const char* what;
    std::function<void(std::vector<char>&)> damage;
    const char* logged;
  } cases[] = {
      {"cut in the pixels", [](std::vector<char>& b) { b.resize(b.size() - 100); }, "truncated"},
      {"cut in the header", [](std::vector<char>& b) { b.resize(20); }, "not a cache file"},
      {"empty", [](std::vector<char>& b) { b.clear(); }, "not a cache file"},
      {"one pixel changed", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x40; }, "damaged"},
      {"something else", [](std::vector<char>& b) { b.assign(b.size(), 'x'); }, "not a cache file"},
      {"longer", [](std::vector<char>& b) { b.insert(b.end(), 16, '\0'); }, "too long"},
  };
  const SurfacePtr expected(Rasterise(kPicture, 80, 48));
  for (const Case& c : cases) {
    fs::remove_all(folder);
    RasterCache primed(folder);
    Get(primed, kPicture);
    const fs::path file = primed.FileFor("Sprites/Test/log", 80, 48);
    std::vector<char> bytes = ReadFile(file);
    // Guards the edits: with fewer than 100 bytes, size() - 100 would wrap round, and resize(20)
    // could lengthen a tiny file instead of cutting it.
    ASSERT_GT(bytes.size(), 1000u);
    c.damage(bytes);
    WriteFile(file, bytes);
    // Drops what priming logged, so the lines examined below come from reading the damaged file.
    ForgetLog();
    rasterised = 0;

    RasterCache cache(folder);
    EXPECT_EQ(PixelDifference(Get(cache, kPicture).get(), expected.get()), "") << c.what;
    EXPECT_EQ(rasterised, 1) << c.what;
    const auto lines = LogLines(file.filename().string());
    // Has to be an assertion that stops the test, since back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty()) << c.what << ": nothing logged about " << file;
    EXPECT_NE(lines.back().find(c.logged), std::string::npos)
        << c.what << ": expected \"" << c.logged << "\", got " << lines.back();
    // A third cache object shows that the miss also replaced the damaged file: it gets a hit from
    // what the second one stored.
    RasterCache after(folder);
    Get(after, kPicture);
    EXPECT_EQ(after.hits(), 1) << c.what << ": the file is good again";
  }
}

TEST_F(RasterCacheTest, AFolderThatCannotBeWrittenStillDrawsAndSaysSoOnce) {
  // A file where the folder should be: neither root nor anyone else can make the folder.
  fs::create_directories(folder);
  // An ordinary file used as a parent directory makes creation fail even for root, whom permission
  // bits would not stop.
  std::ofstream(folder / "in-the-way") << "not a folder";
  RasterCache cache(folder / "in-the-way" / "cache");
  const SurfacePtr expected(Rasterise(kPicture, 80, 48));
  // All three requests go to the same cache object. Each has to be rasterised because nothing
  // could be stored, yet the failure may be logged once only, not once a picture.
  for (int launch = 0; launch < 3; ++launch)
    EXPECT_EQ(PixelDifference(Get(cache, kPicture).get(), expected.get()), "") << "picture " << launch;
  EXPECT_EQ(rasterised, 3);
  EXPECT_EQ(cache.stores(), 0);
  EXPECT_EQ(LogLines("cannot write").size(), 1u);
}

TEST_F(RasterCacheTest, WithoutAFolderEveryPictureIsRasterised) {
  RasterCache off;
  Get(off, kPicture);
  Get(off, kPicture);
  EXPECT_EQ(rasterised, 2);
  // Neither a hit nor a store is counted, and the folder removed in SetUp() has not come back.
  EXPECT_EQ(off.hits() + off.stores(), 0);
  EXPECT_FALSE(fs::exists(folder));
}

// Temporary files of a launch killed mid-store are removed at the next start; those of a launch
// still running, and the cache files themselves, stay.
// The sound cache shares the same folder and the same rule.
TEST_F(RasterCacheTest, TempFilesOfStoppedLaunchesAreRemovedAtStart) {
  fs::create_directories(folder);
  // Gives a pid that surely belonged to a process now gone. The child leaves through _exit(),
  // which skips exit handlers and stream flushing inherited from the test. The parent must wait
  // for it, because an unreaped child keeps its pid and would still look alive.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string self = std::to_string(::getpid());
  // The owner's pid stands between ".tmp" and the dash. A suffix with no pid in it counts as
  // abandoned, and a name without ".tmp" is a finished file.
  const struct {
    std::string name;
    bool stays;
  } files[] = {
      {"Sprites_0_1-0badf00d-240x240.rgba.tmp" + std::to_string(dead) + "-0", false},
      {"Sprites_0_2-0badf00d-240x240.rgba.tmp" + std::to_string(dead) + "-7", false},
      {"Sprites_0_3-0badf00d-240x240.rgba.tmp" + self + "-0", true},
      {"Sprites_0_4-0badf00d-240x240.rgba.tmpgarbage", false},
      {"Sprites_0_1-0badf00d-240x240.rgba", true},
      {"sound-hit-0badf00d-1.pcm.tmp" + std::to_string(dead) + "-0", false},
      {"sound-hit-0badf00d-2.pcm.tmp" + self + "-0", true},
  };
  for (const auto& f : files) std::ofstream(folder / f.name) << std::string(1000, 'x');
  // Constructing the two caches is all that happens between creating the files and checking them,
  // so the cleaning has to be done by the constructors.
  RasterCache cache(folder);
  engine::SoundCache sounds(folder, 1);
  for (const auto& f : files) EXPECT_EQ(fs::exists(folder / f.name), f.stays) << f.name;
}

using testing_support::ScopedEnv;

// Without HOME the cache goes where the profile goes: under the passwd entry's home.
TEST(RasterCacheFolderTest, FollowsXdgCacheHomeElseHome) {
  // getpwuid() returns storage that a later call may overwrite. The home is copied into the
  // expected path in the table before DefaultFolder() runs.
  const passwd* user = getpwuid(getuid());
  ASSERT_TRUE(user && user->pw_dir && *user->pw_dir) << "the test user needs a home in passwd";
  // An empty optional stands for an unset variable. A relative XDG_CACHE_HOME is passed over and
  // the result falls back to HOME, as the second case shows.
  struct Case {
    std::optional<std::string> xdg, home;
    fs::path expected;
  } cases[] = {
      {"/var/tmp/caches", "/home/ann", "/var/tmp/caches/splinter"},
      {"relative/caches", "/home/ann", "/home/ann/.cache/splinter"},
      {std::nullopt, "/home/ann", "/home/ann/.cache/splinter"},
      {std::nullopt, std::nullopt, fs::path(user->pw_dir) / ".cache" / "splinter"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(RasterCache::DefaultFolder("splinter"), c.expected)
        << "XDG_CACHE_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
  }
}

// Through the engine: a frame drawn from cached pictures is the frame drawn from fresh ones.
class RasterCacheScreenshotTest : public testing_support::RenderTest {
 protected:
  // The cache folder lies beside the screenshot folder, not inside it, so the base teardown does
  // not remove it.
  void TearDown() override {
    RenderTest::TearDown();
    std::error_code ec;
    fs::remove_all(_cache, ec);
  }
  // Destroys the old engine before making the next, since assigning over it would have both alive
  // at once. The scene goes with it and is built again the same way on each call, so two shots can
  // differ only in where the pictures came from.
  SurfacePtr ShotWithCache(const std::string& name) {
    eng.reset();
    EngineConfig config;
    config.rasterCacheDir = _cache;
    eng = std::make_unique<Engine>(config);
    CreateObject("Main Camera")->AddComponent<Camera>()->backgroundColor = Color::Hex(0x1d2336);
    Object* log = CreateObject("Log");
    log->localScale = {1.3f, 1.3f, 1};
    log->AddComponent<SpriteRenderer>("Sprites/0/1");
    return Shot(name);
  }
  int Rasterisations() { return graphics().offscreenTextures()->rasterisations(); }

  // Base members are initialised first, so _shots already has its value here.
  fs::path _cache = _shots.string() + "-cache";
};

TEST_F(RasterCacheScreenshotTest, AFrameFromCachedPicturesMatchesOneFromFreshOnes) {
  const SurfacePtr fresh = ShotWithCache("fresh");
  // The count belongs to the current engine, so it is read before the next call replaces it. It
  // must be above zero, or the zero expected of the second run would prove nothing.
  ASSERT_GT(Rasterisations(), 0);
  const SurfacePtr cached = ShotWithCache("cached");
  EXPECT_EQ(Rasterisations(), 0) << "every picture came from the cache";
  EXPECT_EQ(PixelDifference(cached.get(), fresh.get()), "");
}

}  // namespace
