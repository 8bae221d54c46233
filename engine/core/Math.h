// Small value types shared by every engine module.
#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

// Equality on these types is defaulted, so it compares floats exactly, without a tolerance;
// results that differ by rounding count as different.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

// Red, green, blue, alpha in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // From 0xRRGGBB or 0xRRGGBBAA written as a hex literal.
  static constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
  }
};

// Axis-aligned rectangle: min corner and size.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // All four edges count as inside, so two rectangles that share an edge both contain a point
  // lying on it.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  constexpr Vec2 Center() const { return {x + w / 2, y + h / 2}; }
  constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: [a c tx; b d ty]. Columns are the images of the x and y axes.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Scales first, then rotates, then translates. With t (5, 0), 90 degrees and s (2, 1), the point
  // (1, 0) becomes (2, 0), then (0, 2), then (5, 2), up to rounding.
  static Affine Trs(Vec2 t, float degrees, Vec2 s) {
    const float r = degrees * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  // The right operand is applied first: (A * B).Apply(p) equals A.Apply(B.Apply(p)), so a parent's
  // matrix belongs on the left of its child's.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, for offsets and directions that turn and stretch but have no place
  // of their own.
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine Inverse() const {
    const float det = a * d - b * c;
    // A matrix flattened by a zero scale has no inverse; using 0 here avoids the division and
    // gives a result that sends every finite point to the origin.
    const float inv = det != 0 ? 1.0f / det : 0.0f;
    const float ia = d * inv, ib = -b * inv, ic = -c * inv, id = a * inv;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  float RotationDegrees() const { return std::atan2(b, a) * kRadToDeg; }
  // The x scale is a length and so not negative; the determinant's sign puts mirroring into y. A
  // scale of (-2, 3) without rotation reads back as (2, -3), and RotationDegrees reports the
  // matching half turn.
  Vec2 Scale() const {
    const float sx = std::sqrt(a * a + b * b);
    const float det = a * d - b * c;
    return {sx, sx != 0 ? det / sx : 0.0f};
  }
};

// t is not clamped, so values outside 0..1 extrapolate: Lerp(0, 10, 1.5) is 15.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Angle in [0, 360).
inline float Repeat360(float degrees) {
  // fmod keeps the sign of its input, so -450 leaves -90 and the line below lifts it to 270.
  float r = std::fmod(degrees, 360.0f);
  return r < 0 ? r + 360.0f : r;
}

}  // namespace engine
