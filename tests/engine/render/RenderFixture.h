// A headless engine whose sprites come from the test fixtures, with screenshots read back
// from PNG and the log captured.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/core/SourceDir.h"
#include "engine/render/Graphics.h"
#include "tests/support/EngineFixture.h"

namespace engine {
// These printers sit in the namespace of their types because GoogleTest finds PrintTo by
// argument-dependent lookup; elsewhere a failure would print raw bytes.
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
}  // namespace engine

namespace testing_support {

// Channels are signed ints from 0 to 255, so subtracting them in Near() cannot wrap as bytes
// would.
struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
  // Within `tolerance` on every channel.
  bool Near(const Rgba& o, int tolerance = 8) const {
    // The limit is inclusive: with the default, a difference of 8 passes and 9 does not.
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance &&
           std::abs(a - o.a) <= tolerance;
  }
  friend std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
  }
};

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

inline std::filesystem::path RenderFixtures() {
  return std::filesystem::path(engine::SourceDir()) / "tests/engine/render/fixtures";
}

inline Rgba PixelAt(SDL_Surface* s, int x, int y) {
  Rgba c;
  // A null surface or a point outside it reads as transparent black. That differs from the opaque
  // colours tests expect, so a failed shot shows up as a mismatch and not a crash.
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return c;
  SDL_LockSurface(s);
  // Steps by pitch, not by width times pixel size, because rows may end in padding.
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  Uint32 value = 0;
  // Copies only the bytes one pixel has, which also avoids a misaligned read.
  std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  Uint8 r, g, b, a;
  SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
  SDL_UnlockSurface(s);
  return {r, g, b, a};
}

class RenderTest : public EngineTest {
 protected:
  // The sink is added after Restart(), so messages from starting this first engine are not
  // captured.
  void SetUp() override {
    EngineTest::SetUp();
    Restart(450, 800);
    _log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    spdlog::default_logger()->sinks().push_back(_log);
  }
  // The sink leaves the shared logger before the engine is torn down, so shutdown messages are not
  // captured.
  void TearDown() override {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _log), sinks.end());
    EngineTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(_shots, ec);
  }
  // A fresh engine with another logical screen size (and rasters kept in `rasterCache`, if any).
  void Restart(int width, int height, std::filesystem::path assets = RenderFixtures(),
               std::filesystem::path rasterCache = {}) {
    // The old engine is gone before the new one is built. Pointers to its objects, components and
    // texture cache dangle afterwards, while the captured log carries on across the restart.
    eng.reset();
    engine::EngineConfig config;
    config.width = width;
    config.height = height;
    config.assetsDir = std::move(assets);
    config.rasterCacheDir = std::move(rasterCache);
    eng = std::make_unique<engine::Engine>(config);
  }
  engine::Graphics& graphics() { return eng->graphics(); }

  // Runs one frame with a screenshot and reads the PNG back.
  SurfacePtr Shot(const std::string& name = "shot") {
    const auto file = _shots / (name + ".png");
    std::filesystem::create_directories(_shots);  // screenshots make folders only under the current one
    // The request has to come before the frame that fulfils it. A picture that cannot be loaded is
    // reported and returned as null, so a test that dereferences the result must assert it first.
    graphics().RequestScreenshot(file);
    Frames(1);
    SurfacePtr s(IMG_Load(file.string().c_str()));
    EXPECT_TRUE(s) << "no screenshot at " << file << ": " << SDL_GetError();
    return s;
  }
  // Log lines so far that contain `text`.
  int LogLines(std::string_view text) const {
    // Counts lines, not occurrences within a line. The sink keeps the last 256 messages, so older
    // ones no longer count.
    const auto lines = _log->last_formatted();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }

  std::filesystem::path _shots =
      std::filesystem::temp_directory_path() / ("splinter-render-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> _log;
};

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// A colour from the engine's 0..1 floats.
inline Rgba ToRgba(engine::Color c) {
  // Clamps first, then rounds to nearest with halves going up: 0.5 gives 127.5 and so 128.
  auto byte = [](float v) { return static_cast<int>(std::lround(engine::Clamp01(v) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace testing_support
