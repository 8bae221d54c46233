// Box2D's own world inside the physics module, for the engine's tests and benchmarks that look
// at the library's state (its contact count, a listener of their own, each step). Code above the engine
// never sees Box2D.
#pragma once
#include <box2d/b2_world.h>

#include <functional>

#include "engine/physics/Physics2D.h"

namespace engine {

struct Box2DAccess {
  static b2World& World(Physics2D& physics) { return *physics._world; }
  // Called right before and right after each b2World::Step, with no component code between:
  // benchmarks record what the world steps so a bare Box2D program can step the same.
  static std::function<void(b2World&)>& BeforeStep(Physics2D& physics) { return physics._beforeStep; }
  static std::function<void(b2World&)>& AfterStep(Physics2D& physics) { return physics._afterStep; }
};

}  // namespace engine
