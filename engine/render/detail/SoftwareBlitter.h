// Draws pictures and flat rectangles straight into an RGBA32 surface: the off-screen frames
// (screenshots) are drawn this way rather than through SDL's software renderer, which blends
// about ten times slower.
//
// A few threads draw the shapes over each band of rows in the order they are recorded, while
// the rest of the frame is still being recorded; each thread keeps to its own bands, small
// enough to stay in its core's cache, and helps with others when it runs out. Only the part of a quad inside
// its picture's outline is visited, and rows are blended eight pixels at a time where the CPU
// has AVX2. Texels are sampled nearest, modulated by a tint and blended like
// SDL_BLENDMODE_BLEND. The result does not depend on the thread count or on AVX2.
#pragma once
#include <SDL_endian.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/BlendRows.h"
#include "engine/render/ConvexPolygon.h"
#include "engine/render/ThreadChoice.h"

struct SDL_Surface;

namespace engine {

class SoftPicture;
class WorkerPool;

// The part of a picture a quad shows, in 0..1 texture coordinates; u0 > u1 mirrors.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class SoftwareBlitter {
 public:
  // Pixels are read as little-endian words.
  static constexpr bool kAvailable = SDL_BYTEORDER == SDL_LIL_ENDIAN;
  static constexpr int kBandRows = 32;
  // Past six threads a frame gets little faster here while the CPU it takes keeps growing
  // (1.5 times one thread's at six, 2.3 times at twelve).
  static constexpr int kDefaultThreads = 6;

  // `threads` in all: the caller records and, at Finish(), helps the others draw; 1 draws
  // everything on the caller, in Finish(). 0 keeps up to one thread per core, at most
  // kDefaultThreads, and uses, every few frames, only as many as there are cores no other
  // thread wants, so a busy machine (a parallel test suite, say) gets no more threads than it
  // has room for; and those only while frames drawn on them come out faster than frames
  // drawn on the caller alone (ThreadChoice).
  explicit SoftwareBlitter(int threads = 0);
  ~SoftwareBlitter();
  SoftwareBlitter(const SoftwareBlitter&) = delete;
  SoftwareBlitter& operator=(const SoftwareBlitter&) = delete;

  // Draws go to `target` (SDL_PIXELFORMAT_RGBA32) until the next Begin. Pictures drawn must
  // stay alive and unchanged until Finish(), and nothing else may touch the target before.
  void Begin(SDL_Surface* target);
  SDL_Surface* target() const { return _target; }
  void Clear(SDL_Color color);
  // `corners` in destination pixels, for the top-left, top-right, bottom-right and
  // bottom-left of `uv`.
  void Quad(const SDL_Rect& clip, const SoftPicture& src, const Vec2 corners[4], SDL_Color tint, UvRect uv = {});
  // A triangle with texture coordinates (0..1) at its three corners.
  void Triangle(const SDL_Rect& clip, const SoftPicture& src, const Vec2 corners[3], const Vec2 uv[3], SDL_Color tint);
  // A flat rectangle in destination pixels; pixels whose centres lie inside are covered.
  void Fill(const SDL_Rect& clip, const SDL_FRect& rect, SDL_Color color);
  // Returns when everything recorded since Begin or the last Finish is drawn.
  void Finish();

  // Threads kept, and of those the ones the current frame uses.
  int threads() const;
  int activeThreads() const { return _active; }
  // Whether rows are blended with AVX2 (when the CPU has it); returns the previous setting.
  static bool UseSimd(bool on);
  static bool SimdAvailable();

 private:
  // Destination pixel (x, y) to texel coordinates: t = origin + dx * x + dy * y.
  struct Mapping {
    Vec2 origin, dx, dy;
  };
  // A draw as recorded; its outline is worked out by each band that draws it.
  struct Shape {
    enum class Kind : uint8_t { Fill, Quad, Triangle };
    Kind kind = Kind::Fill;
    SDL_Rect box{};                // clip within the target
    int rowBegin = 0, rowEnd = 0;  // rows its corners span
    const SoftPicture* picture = nullptr;
    Mapping map;
    // Fill: the rectangle's corners in pixels. Quad: the corners of the texels it shows.
    // Triangle: its corners in texels.
    Vec2 corners[3];
    blend::Tint tint;
    uint32_t colour = 0;  // Fill, premultiplied
  };

  static constexpr int kChunk = 512;
  static constexpr int kChunks = 128;
  static constexpr int kHandOver = 16;
  static constexpr int kWakeBatch = 128;    // shapes that make it worth waking sleeping threads
  static constexpr int kRecountFrames = 4;  // how often an adapting blitter counts free cores

  void Add(Shape& shape, const SDL_Rect& clip, const Vec2* corners, int n);
  const Shape& At(int i) const { return _chunks[static_cast<size_t>(i / kChunk)][static_cast<size_t>(i % kChunk)]; }
  static bool Sane(const Mapping& m);
  static ConvexPolygon Outline(const Shape& shape);
  // Draws bands as shapes come in, its own (b % workers == index) first, until Finish.
  void Stream(int index);
  // Draws band's shapes up to `published` unless another thread is at it; true if it drew.
  bool CatchUp(int band, int published);
  void DrawBand(int band, int from, int to) const;
  void DrawRows(const Shape& shape, int y0, int y1) const;

  struct alignas(64) BandState {
    std::atomic<bool> busy{false};
    std::atomic<int> drawn{0};  // shapes drawn over the band
  };

  SDL_Surface* _target = nullptr;
  int _bands = 0;
  std::vector<BandState> _bandStates;
  // Shapes in chunks that never move, so bands can read them while more are recorded.
  std::array<std::unique_ptr<Shape[]>, kChunks> _chunks;
  int _count = 0;
  alignas(64) std::atomic<int> _published{0};
  std::atomic<bool> _final{false};
  alignas(64) std::atomic<int> _sleepers{0};
  std::mutex _mutex;
  std::condition_variable _more;
  int _wokenAt = 0;  // _count when sleepers were last woken
  std::unique_ptr<WorkerPool> _pool;
  bool _adapts = false;
  int _active = 1;
  int _free = 1;     // threads the machine had room for at the last count
  int _recount = 0;  // frames until the free cores are counted again
  ThreadChoice _choice;
  // The current frame's Begin and the latest Finish that drew something.
  std::chrono::steady_clock::time_point _began, _finished;
};

}  // namespace engine
