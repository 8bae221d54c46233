/*
 * Hands the base class its circle, with the box size left default.
 */
#include "engine/physics/CircleCollider2D.h"

namespace engine {

Collider2D::LocalShape CircleCollider2D::Shape() const {
  return {.kind = LocalShape::Kind::Circle, .center = offset, .size = {}, .radius = radius};
}

}  // namespace engine
