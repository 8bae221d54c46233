// A box-shaped contact shape, centred on `offset`, in the object's local units.
#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};

 protected:
  LocalShape Shape() const override;
};

}  // namespace engine
