#include "engine/input/InputSystem.h"

namespace engine {

InputSystem::InputSystem(const EngineConfig& config) { (void)config; }
void InputSystem::Poll(Engine& engine) { (void)engine; }

}  // namespace engine
