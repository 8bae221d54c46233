/*
 * Starts a coroutine on the owner that waits one frame or the given seconds, then calls the task;
 * a null owner starts nothing.
 */
#include "game/support/Timer.h"

namespace game {

namespace {
engine::Routine RunLater(float delay, Timer::Task task) {
  if (delay <= 0) {
    co_await engine::NextFrame{};
  } else {
    co_await engine::WaitForSeconds{delay};
  }
  if (task) task();
}
}  // namespace

void Timer::Schedule(engine::Component* owner, float delay, Task task) {
  behaviour = owner;
  if (owner) owner->StartCoroutine(RunLater(delay, std::move(task)));
}

}  // namespace game
