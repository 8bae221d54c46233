#include "engine/ui/EventSystem.h"

namespace engine {

void EventSystem::Process(World& world, InputSystem& input) {
  (void)world;
  (void)input;
}

}  // namespace engine
