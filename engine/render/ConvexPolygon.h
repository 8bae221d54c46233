// A small convex polygon with its corners in order, cut by half-planes. The software blitter
// describes every shape it draws this way.
#pragma once
#include "engine/core/Math.h"

namespace engine {

struct ConvexPolygon {
  static constexpr int kMaxCorners = 32;

  Vec2 corners[kMaxCorners];
  int count = 0;

  static ConvexPolygon Box(float x0, float y0, float x1, float y1) {
    ConvexPolygon p;
    p.corners[0] = {x0, y0};
    p.corners[1] = {x1, y0};
    p.corners[2] = {x1, y1};
    p.corners[3] = {x0, y1};
    p.count = 4;
    return p;
  }

  // Keeps the part where nx * x + ny * y <= c.
  void Cut(float nx, float ny, float c) {
    if (count == 0) return;
    ConvexPolygon out;
    for (int i = 0; i < count; ++i) {
      const Vec2 a = corners[i], b = corners[(i + 1) % count];
      const float da = nx * a.x + ny * a.y - c, db = nx * b.x + ny * b.y - c;
      if (da <= 0 && out.count < kMaxCorners) out.corners[out.count++] = a;
      if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
        const float t = da / (da - db);
        if (out.count < kMaxCorners) out.corners[out.count++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      }
    }
    *this = out;
    if (count < 3) count = 0;
  }

  // Keeps the part on the same side of the line a-b as `inside`.
  void CutByEdge(Vec2 a, Vec2 b, Vec2 inside) {
    float nx = b.y - a.y, ny = a.x - b.x;
    if (nx * (inside.x - a.x) + ny * (inside.y - a.y) > 0) nx = -nx, ny = -ny;
    Cut(nx, ny, nx * a.x + ny * a.y);
  }
};

}  // namespace engine
