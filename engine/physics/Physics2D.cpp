#include "engine/physics/Physics2D.h"

namespace engine {

void Physics2D::Step(float deltaSeconds) { (void)deltaSeconds; }

}  // namespace engine
