#include "engine/render/detail/SoftwareBlitter.h"

#include <SDL_surface.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/render/SoftPicture.h"
#include "engine/render/Spin.h"
#include "engine/render/WorkerPool.h"

namespace engine {

namespace {

constexpr float kFar = 1e6f;           // pixels; keeps every float-to-int conversion in range
constexpr float kMaxTexelStep = 2048;  // texels per pixel; beyond it a quad is thinner than a pixel
constexpr float kFixedOne = 65536;

bool simdOn = true;

bool Finite(const Vec2* p, int n) {
  for (int i = 0; i < n; ++i)
    if (!(std::abs(p[i].x) < kFar && std::abs(p[i].y) < kFar)) return false;  // NaN too
  return true;
}

blend::Tint TintOf(SDL_Color c) {
  auto times = [&](Uint8 v) { return static_cast<uint8_t>(blend::Div255(unsigned{v} * c.a)); };
  return {times(c.r), times(c.g), times(c.b), c.a};
}

uint32_t* RowOf(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

// Walks one side of a convex outline from its top corner to its bottom corner, row centre
// by row centre, giving the side's x. `step` is +1 or -1 around the corners.
class Side {
 public:
  Side(const ConvexPolygon& p, int top, int bottom, int step, float y) : _p(p), _at(top), _bottom(bottom), _step(step) {
    Seek(y);
  }
  float x() const { return _x; }
  // Moves one row down.
  void Step(float y) {
    if (y < _endY) {
      _x += _slope;
    } else {
      Seek(y);
    }
  }

 private:
  int After(int i) const {
    i += _step;
    return i < 0 ? i + _p.count : i >= _p.count ? i - _p.count : i;
  }
  // Finds the edge that row centre y crosses.
  void Seek(float y) {
    int next = After(_at);
    while (_at != _bottom && _p.corners[next].y <= y) {
      _at = next;
      next = After(_at);
    }
    const Vec2 a = _p.corners[_at], b = _p.corners[next];
    _slope = b.y > a.y ? (b.x - a.x) / (b.y - a.y) : 0;
    _endY = _at == _bottom ? kFar : b.y;
    _x = a.x + (y - a.y) * _slope;
  }

  const ConvexPolygon& _p;
  int _at, _bottom, _step;
  float _x = 0, _slope = 0, _endY = 0;
};

// Integer conversions that skip the library's rounding-mode care: every value here (pixels,
// and texels in 16.16 fixed point) fits an int.
inline int Floor(float v) {
  const int i = static_cast<int>(v);
  return i - (static_cast<float>(i) > v);
}
inline int Ceil(float v) {
  const int i = static_cast<int>(v);
  return i + (static_cast<float>(i) < v);
}

}  // namespace

SoftwareBlitter::SoftwareBlitter(int threads) : _adapts(threads <= 0) {
  const int n = threads > 0 ? threads : WorkerPool::DefaultThreads(kDefaultThreads);
  _pool = std::make_unique<WorkerPool>(n - 1);
  _active = n;
  _free = n;
}

SoftwareBlitter::~SoftwareBlitter() {
  if (_pool->running()) Finish();
}

int SoftwareBlitter::threads() const { return _pool->workers() + 1; }

void SoftwareBlitter::Begin(SDL_Surface* target) {
  Finish();
  if (_adapts) {
    // The frame before ends at its last Finish (a frame may finish in parts, around what SDL
    // draws itself).
    if (_finished > _began)
      _choice.Took(_active, std::chrono::duration<double, std::milli>(_finished - _began).count());
    if (--_recount <= 0) {
      _free = WorkerPool::FreeThreads(threads());
      _recount = kRecountFrames;
    }
    _active = _choice.Next(_free);
    _began = std::chrono::steady_clock::now();
  }
  _target = target && target->format->format == SDL_PIXELFORMAT_RGBA32 ? target : nullptr;
  _bands = _target ? (_target->h + kBandRows - 1) / kBandRows : 0;
  if (_bandStates.size() < static_cast<size_t>(_bands))
    _bandStates = std::vector<BandState>(static_cast<size_t>(_bands));
}

void SoftwareBlitter::Add(Shape& s, const SDL_Rect& clip, const Vec2* corners, int n) {
  if (!_target || !Finite(corners, n)) return;
  const SDL_Rect surface{0, 0, _target->w, _target->h};
  if (!SDL_IntersectRect(&clip, &surface, &s.box)) return;
  float top = corners[0].y, bottom = corners[0].y;
  for (int i = 1; i < n; ++i) top = std::min(top, corners[i].y), bottom = std::max(bottom, corners[i].y);
  s.rowBegin = std::max(s.box.y, Ceil(top - 0.5f));
  s.rowEnd = std::min(s.box.y + s.box.h, Ceil(bottom - 0.5f));
  if (s.rowBegin >= s.rowEnd) return;
  if (_count == kChunk * kChunks) Finish();  // a frame of more than 65536 draws
  auto& chunk = _chunks[static_cast<size_t>(_count / kChunk)];
  if (!chunk) chunk = std::make_unique<Shape[]>(kChunk);
  chunk[static_cast<size_t>(_count % kChunk)] = s;
  // Shapes are handed over a few at a time: every store to the shared count costs a round
  // trip to the cores reading it.
  if (++_count % kHandOver != 0 && _pool->running()) return;
  _published.store(_count);
  if (!_pool->running()) {
    if (_active < 2) return;  // drawn in Finish()
    _final = false;
    _wokenAt = _count;
    _pool->Start([this](int index) { Stream(index); });
  } else if (_count - _wokenAt >= kWakeBatch && _sleepers.load() > 0) {
    _wokenAt = _count;
    std::lock_guard lock(_mutex);
    _more.notify_all();
  }
}

void SoftwareBlitter::Clear(SDL_Color color) {
  if (!_target) return;
  Fill({0, 0, _target->w, _target->h}, {0, 0, static_cast<float>(_target->w), static_cast<float>(_target->h)},
       {color.r, color.g, color.b, 255});
}

void SoftwareBlitter::Fill(const SDL_Rect& clip, const SDL_FRect& rect, SDL_Color color) {
  if (color.a == 0 || !(rect.w > 0 && rect.h > 0)) return;
  Shape s;
  s.kind = Shape::Kind::Fill;
  s.corners[0] = {rect.x, rect.y};
  s.corners[1] = {rect.x + rect.w, rect.y + rect.h};
  const blend::Tint t = TintOf(color);
  s.colour = uint32_t{t.r} | uint32_t{t.g} << 8 | uint32_t{t.b} << 16 | uint32_t{t.a} << 24;
  Add(s, clip, s.corners, 2);
}

bool SoftwareBlitter::Sane(const Mapping& m) {
  for (const Vec2& step : {m.dx, m.dy})
    if (!(std::abs(step.x) < kMaxTexelStep && std::abs(step.y) < kMaxTexelStep)) return false;
  return std::abs(m.dx.x * m.dy.y - m.dy.x * m.dx.y) > 1e-12f;
}

void SoftwareBlitter::Quad(const SDL_Rect& clip, const SoftPicture& src, const Vec2 c[4], SDL_Color tint, UvRect uv) {
  if (tint.a == 0 || src.outline().count == 0 || !Finite(c, 4)) return;
  const Vec2 ex = c[1] - c[0], ey = c[3] - c[0];
  const float det = ex.x * ey.y - ex.y * ey.x;
  if (!(std::abs(det) > 1e-6f)) return;
  // (s, r) in 0..1 across the quad; texel = (u0 + s (u1 - u0)) w, (v0 + r (v1 - v0)) h.
  const float w = static_cast<float>(src.width()), h = static_cast<float>(src.height());
  const float su = (uv.u1 - uv.u0) * w, sv = (uv.v1 - uv.v0) * h;
  Shape s;
  s.kind = Shape::Kind::Quad;
  s.picture = &src;
  s.tint = TintOf(tint);
  s.map.dx = {su * ey.y / det, -sv * ex.y / det};
  s.map.dy = {-su * ey.x / det, sv * ex.x / det};
  s.map.origin = Vec2{uv.u0 * w, uv.v0 * h} - s.map.dx * c[0].x - s.map.dy * c[0].y;
  if (!Sane(s.map)) return;
  // The texels shown: the whole picture unless the quad shows a part of it.
  s.corners[0] = {std::min(uv.u0, uv.u1) * w, std::min(uv.v0, uv.v1) * h};
  s.corners[1] = {std::max(uv.u0, uv.u1) * w, std::max(uv.v0, uv.v1) * h};
  Add(s, clip, c, 4);
}

void SoftwareBlitter::Triangle(const SDL_Rect& clip, const SoftPicture& src, const Vec2 c[3], const Vec2 uv[3],
                               SDL_Color tint) {
  if (tint.a == 0 || src.outline().count == 0 || !Finite(c, 3) || !Finite(uv, 3)) return;
  const Vec2 e1 = c[1] - c[0], e2 = c[2] - c[0];
  const float det = e1.x * e2.y - e1.y * e2.x;
  if (!(std::abs(det) > 1e-6f)) return;
  const float w = static_cast<float>(src.width()), h = static_cast<float>(src.height());
  Shape s;
  s.kind = Shape::Kind::Triangle;
  s.picture = &src;
  s.tint = TintOf(tint);
  for (int i = 0; i < 3; ++i) s.corners[i] = {uv[i].x * w, uv[i].y * h};
  const Vec2 t1 = s.corners[1] - s.corners[0], t2 = s.corners[2] - s.corners[0];
  s.map.dx = t1 * (e2.y / det) + t2 * (-e1.y / det);
  s.map.dy = t1 * (-e2.x / det) + t2 * (e1.x / det);
  s.map.origin = s.corners[0] - s.map.dx * c[0].x - s.map.dy * c[0].y;
  if (Sane(s.map)) Add(s, clip, c, 3);
}

ConvexPolygon SoftwareBlitter::Outline(const Shape& s) {
  if (s.kind == Shape::Kind::Fill)
    return ConvexPolygon::Box(s.corners[0].x, s.corners[0].y, s.corners[1].x, s.corners[1].y);
  ConvexPolygon texels = s.picture->outline();
  if (s.kind == Shape::Kind::Quad) {
    const float w = static_cast<float>(s.picture->width()), h = static_cast<float>(s.picture->height());
    if (s.corners[0].x > 0) texels.Cut(-1, 0, -s.corners[0].x);
    if (s.corners[0].y > 0) texels.Cut(0, -1, -s.corners[0].y);
    if (s.corners[1].x < w) texels.Cut(1, 0, s.corners[1].x);
    if (s.corners[1].y < h) texels.Cut(0, 1, s.corners[1].y);
  } else {
    for (int i = 0; i < 3; ++i) texels.CutByEdge(s.corners[i], s.corners[(i + 1) % 3], s.corners[(i + 2) % 3]);
  }
  // Texels back to destination pixels.
  const Mapping& m = s.map;
  const float inv = 1 / (m.dx.x * m.dy.y - m.dy.x * m.dx.y);
  ConvexPolygon out;
  out.count = texels.count;
  for (int i = 0; i < texels.count; ++i) {
    const Vec2 t = texels.corners[i] - m.origin;
    out.corners[i] = {(m.dy.y * t.x - m.dy.x * t.y) * inv, (m.dx.x * t.y - m.dx.y * t.x) * inv};
  }
  return out;
}

void SoftwareBlitter::Finish() {
  if (_pool->running()) {
    {
      std::lock_guard lock(_mutex);
      _published = _count;
      _final = true;
    }
    _more.notify_all();
    Stream(0);  // the caller helps with what is left
    _pool->Wait();
  } else if (_target && _count > 0) {
    for (int band = 0; band < _bands; ++band) DrawBand(band, 0, _count);
  }
  for (int band = 0; band < _bands; ++band) _bandStates[static_cast<size_t>(band)].drawn = 0;
  if (_adapts && _count > 0) _finished = std::chrono::steady_clock::now();
  _count = 0;
  _published = 0;
}

bool SoftwareBlitter::CatchUp(int band, int published) {
  BandState& state = _bandStates[static_cast<size_t>(band)];
  if (state.drawn.load(std::memory_order_relaxed) >= published) return false;
  if (state.busy.exchange(true, std::memory_order_acquire)) return false;
  const int from = state.drawn.load(std::memory_order_relaxed);
  const bool drew = from < published;
  if (drew) {
    DrawBand(band, from, published);
    state.drawn.store(published, std::memory_order_relaxed);
  }
  state.busy.store(false, std::memory_order_release);
  return drew;
}

void SoftwareBlitter::Stream(int index) {
  const int workers = std::max(1, std::min(_active, threads()) - 1);
  if (index >= workers) return;  // not wanted this frame
  for (;;) {
    const bool final = _final.load();
    const int published = _published.load();
    // Its own bands first, which stay in its core's cache; then any band another thread
    // has not got to (that thread may have lost its core for a while).
    bool drew = false;
    for (int band = index % workers; band < _bands; band += workers) drew |= CatchUp(band, published);
    if (!drew)
      for (int band = 0; band < _bands; ++band) drew |= CatchUp(band, published);
    if (drew) continue;
    // Every band was looked at and none could be taken: what is left is being drawn by the
    // threads holding it, and each looks again once it lets go. So only new shapes give this
    // one work; it watches for them (one shared word, not every band) for a moment, then
    // sleeps until there are some (a picture being rasterised, say).
    if (final) return;
    const auto more = [&] { return _final.load() || _published.load() != published; };
    if (SpinFor(kShortSpin, more)) continue;
    std::unique_lock lock(_mutex);
    _sleepers.fetch_add(1);
    _more.wait(lock, more);
    _sleepers.fetch_sub(1);
  }
}

void SoftwareBlitter::DrawBand(int band, int from, int to) const {
  const int y0 = band * kBandRows, y1 = std::min(_target->h, y0 + kBandRows);
  for (int i = from; i < to; ++i) {
    const Shape& s = At(i);
    if (s.rowBegin < y1 && s.rowEnd > y0) DrawRows(s, std::max(y0, s.rowBegin), std::min(y1, s.rowEnd));
  }
}

void SoftwareBlitter::DrawRows(const Shape& s, int y0, int y1) const {
  const ConvexPolygon outline = Outline(s);
  if (outline.count < 3 || !Finite(outline.corners, outline.count)) return;
  int top = 0, bottom = 0;
  for (int i = 1; i < outline.count; ++i) {
    if (outline.corners[i].y < outline.corners[top].y) top = i;
    if (outline.corners[i].y > outline.corners[bottom].y) bottom = i;
  }
  y0 = std::max(y0, Ceil(outline.corners[top].y - 0.5f));
  y1 = std::min(y1, Ceil(outline.corners[bottom].y - 0.5f));
  if (y0 >= y1) return;
  float yc = static_cast<float>(y0) + 0.5f;
  Side a(outline, top, bottom, 1, yc), b(outline, top, bottom, -1, yc);
  const int boxX0 = s.box.x, boxX1 = s.box.x + s.box.w;
  uint32_t* out = RowOf(_target, y0);
  const ptrdiff_t pitch = _target->pitch / 4;
  if (!s.picture) {
    for (int y = y0; y < y1; ++y, yc += 1, out += pitch, a.Step(yc), b.Step(yc)) {
      const int x0 = std::max(boxX0, Ceil(std::min(a.x(), b.x()) - 0.5f));
      const int x1 = std::min(boxX1, Ceil(std::max(a.x(), b.x()) - 0.5f));
      if (x0 < x1) blend::Solid(out + x0, x1 - x0, s.colour, simdOn);
    }
    return;
  }
  const SDL_Surface* p = s.picture->pixels();
  blend::Sampling sampling;
  sampling.texels = static_cast<const uint32_t*>(p->pixels);
  sampling.pitch = p->pitch / 4;
  sampling.maxX = p->w - 1;
  sampling.maxY = p->h - 1;
  sampling.stepX = static_cast<int32_t>(std::lround(s.map.dx.x * kFixedOne));
  sampling.stepY = static_cast<int32_t>(std::lround(s.map.dx.y * kFixedOne));
  sampling.tint = s.tint;
  const float limit = static_cast<float>(std::max(p->w, p->h)) + 16;
  // The rows are worked out first and then drawn in one call.
  blend::Span spans[kBandRows];
  int n = 0;
  for (int y = y0; y < y1; ++y, yc += 1, out += pitch, a.Step(yc), b.Step(yc)) {
    const int x0 = std::max(boxX0, Ceil(std::min(a.x(), b.x()) - 0.5f));
    const int x1 = std::min(boxX1, Ceil(std::max(a.x(), b.x()) - 0.5f));
    if (x0 >= x1) continue;
    const float xc = static_cast<float>(x0) + 0.5f;
    const float tx = s.map.origin.x + s.map.dx.x * xc + s.map.dy.x * yc;
    const float ty = s.map.origin.y + s.map.dx.y * xc + s.map.dy.y * yc;
    if (!(std::abs(tx) < limit && std::abs(ty) < limit)) continue;  // only float noise gets here
    spans[n++] = {out + x0, x1 - x0, Floor(tx * kFixedOne), Floor(ty * kFixedOne)};
  }
  if (n > 0) blend::PickSampled(s.tint, simdOn)(sampling, spans, n);
}

bool SoftwareBlitter::UseSimd(bool on) { return std::exchange(simdOn, on); }

bool SoftwareBlitter::SimdAvailable() { return blend::SimdAvailable(); }

}  // namespace engine
