// Routes pointer input to UI widgets and answers whether the pointer is over one.
#pragma once

namespace engine {

class World;
class InputSystem;

class EventSystem {
 public:
  void Process(World& world, InputSystem& input);
};

}  // namespace engine
