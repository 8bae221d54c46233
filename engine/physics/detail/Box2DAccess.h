// Box2D's own world inside the physics module, for the engine's tests and benchmarks that look
// at the library's state (its contact count, a listener of their own). Code above the engine
// never sees Box2D.
#pragma once
#include <box2d/b2_world.h>

#include "engine/physics/Physics2D.h"

namespace engine {

struct Box2DAccess {
  static b2World& World(Physics2D& physics) { return *physics._world; }
};

}  // namespace engine
