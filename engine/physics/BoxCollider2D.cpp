/*
 * Hands the base class its box, read afresh each call.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

Collider2D::LocalShape BoxCollider2D::Shape() const {
  return {.kind = LocalShape::Kind::Box, .center = offset, .size = size, .radius = 0};
}

}  // namespace engine
