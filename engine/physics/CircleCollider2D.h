// A circle-shaped contact shape, centred on `offset`, in the object's local units. Under a
// non-uniform world scale the radius follows the larger axis.
#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;

 protected:
  LocalShape Shape() const override;
};

}  // namespace engine
