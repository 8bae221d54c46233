// Reading Box2D poses off world matrices (Box2D bodies carry position and rotation, no scale).
#pragma once
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

// Bit-for-bit: an unchanged transform reads back exactly the same matrix.
inline bool SameMatrix(const Affine& x, const Affine& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

inline float AngleRadians(const Affine& m) { return std::atan2(m.b, m.a); }

}  // namespace engine
