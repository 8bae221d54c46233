// Runs a task once after a delay, on a timed routine of its owner: if the owner's object is
// destroyed or deactivated first, the task never runs.
#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Timer {
 public:
  using Task = std::function<void()>;
  static inline engine::Ref<engine::Component> behaviour;  // the owner of the last Schedule call

  // A delay of 0 waits for the next frame.
  static void Schedule(engine::Component* owner, float delay, Task task);
};

}  // namespace game
