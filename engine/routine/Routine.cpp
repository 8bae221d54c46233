/*
 * Suspending writes the wait condition and the current frame into the coroutine's promise, where
 * Scheduler::Due later reads them to decide whether to resume.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/routine/Scheduler.h"

namespace engine {

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::Wait::Seconds;
  p.resumeAt = Time::timeAsDouble() + static_cast<double>(seconds);
  p.suspendedFrame = Time::frameCount();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::Wait::Frame;
  p.suspendedFrame = Time::frameCount();
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = Routine::Wait::Until;
  p.until = predicate;
  p.suspendedFrame = Time::frameCount();
}

void Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& p = parent.promise();
  p.wait = Wait::Until;
  p.suspendedFrame = Time::frameCount();
  // The predicate shares ownership of the flag, so it can still be read after Finish has set it
  // and destroyed the child's frame, even for a child that ends inside AdoptChild.
  p.until = [done = done] { return *done; };
  Runtime::Current()->scheduler().AdoptChild(child, done);  // a parent runs only on a scheduler
  child = nullptr;
}

}  // namespace engine
