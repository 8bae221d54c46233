/*
 * Drives coroutine routines and delayed calls from a once-per-frame Tick, routines first. A
 * routine that ends leaves its entry in the list with a null handle, and a cancelled call is only
 * flagged; sweeps after each pass remove both, so ending one mid-pass doesn't shift the others.
 * _current marks the routine being resumed, from which an awaited child takes its owner.
 */
#include "engine/routine/Scheduler.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Game time is a multiple of the fixed step; the tolerance absorbs rounding in sums of delays.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

Scheduler::~Scheduler() { Clear(); }

// The id comes back even when the routine already ended during this first run; an invalid routine
// queues nothing.
RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
  if (!routine.valid()) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = _nextId++;
  entry->handle = routine.Release();
  entry->owner = owner;
  if (owner) entry->ownerLife = owner->LifetimeToken().Watch();
  Entry* raw = entry.get();
  _routines.push_back(std::move(entry));
  const RoutineHandle id = raw->id;
  // A routine that ends at once is swept by the next Tick; erasing here could disturb a Tick
  // that is iterating right now.
  if (!Resume(*raw)) Finish(*raw);
  return id;
}

// Runs the child up to its first wait while the parent is still current, so the owner and its
// lifetime watch are copied from there. With no current routine the child has no owner.
void Scheduler::AdoptChild(Routine::Handle child, std::shared_ptr<bool> done) {
  const Component* owner = _current ? _current->owner : nullptr;
  auto entry = std::make_unique<Entry>();
  entry->id = _nextId++;
  entry->handle = child;
  entry->owner = owner;
  if (_current) entry->ownerLife = _current->ownerLife;
  entry->done = std::move(done);
  Entry* raw = entry.get();
  _routines.push_back(std::move(entry));
  Entry* saved = _current;
  const bool alive = Resume(*raw);
  _current = saved;
  if (!alive) Finish(*raw);
}

// Resumes can nest, since a routine may start or await another, so the previous _current is put
// back afterwards. A stored exception is rethrown only to log it, then counts as an end.
bool Scheduler::Resume(Entry& e) {
  Entry* saved = _current;
  _current = &e;
  e.handle.promise().wait = Routine::Wait::None;
  e.handle.resume();
  _current = saved;
  if (auto err = e.handle.promise().error) {
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& ex) {
      spdlog::error("A timed routine stopped on an error: {}", ex.what());
    } catch (...) {
      spdlog::error("A timed routine stopped on an unknown error");
    }
    return false;
  }
  return !e.handle.done();
}

// Errors and Stop also pass through here, so a parent watching the done flag isn't left waiting.
void Scheduler::Finish(Entry& e) {
  if (e.done) *e.done = true;
  if (e.handle) e.handle.destroy();
  e.handle = nullptr;
}

// Passes over the running routine, because destroying a coroutine that isn't suspended is
// undefined behaviour.
void Scheduler::Stop(RoutineHandle handle) {
  for (auto& e : _routines)
    if (e->id == handle && e->handle && e.get() != _current) Finish(*e);
}

size_t Scheduler::RunningCount() const {
  return static_cast<size_t>(
      std::count_if(_routines.begin(), _routines.end(), [](auto& e) { return e->handle != nullptr; }));
}

// The lifetime check must come before gameObject(), as the raw owner pointer may dangle. An
// inactive owner ends the routine rather than pausing it; delayed calls check only for
// destruction.
bool Scheduler::OwnerGone(const Entry& e) const {
  if (!e.owner) return false;
  if (e.ownerLife.expired()) return true;
  return !e.owner->gameObject().activeInHierarchy();
}

bool Scheduler::Due(const Entry& e) const {
  const auto& p = e.handle.promise();
  if (Time::frameCount() <= p.suspendedFrame) return false;
  switch (p.wait) {
    case Routine::Wait::Seconds:
      // With resumeAt 0.3 and a clock of 0.29999999 the sum is 0.30000009, so the wait ends now
      // instead of a frame later.
      return Time::timeAsDouble() + kTimeEpsilon >= p.resumeAt;
    case Routine::Wait::Until:
      return !p.until || p.until();
    case Routine::Wait::Frame:
    case Routine::Wait::None:
      return true;
  }
  return true;
}

void Scheduler::Tick() {
  // Routines started during this pass wait for the next frame; the snapshot size keeps them out.
  const size_t count = _routines.size();
  for (size_t i = 0; i < count && i < _routines.size(); ++i) {
    Entry& e = *_routines[i];
    if (!e.handle) continue;
    if (OwnerGone(e)) {
      Finish(e);
      continue;
    }
    if (!Due(e)) continue;
    if (!Resume(e)) Finish(e);
  }
  std::erase_if(_routines, [](auto& e) { return !e->handle; });
  TickCalls();
}

void Scheduler::TickCalls() {
  const size_t count = _calls.size();
  for (size_t i = 0; i < count && i < _calls.size(); ++i) {
    Call& c = *_calls[i];
    if (c.cancelled) continue;
    if (c.owner && c.ownerLife.expired()) {
      c.cancelled = true;
      continue;
    }
    // A call made in frame 10 runs in frame 11 at the earliest, even with no delay.
    if (Time::frameCount() <= c.scheduledFrame || Time::timeAsDouble() + kTimeEpsilon < c.dueAt) continue;
    if (c.repeatSeconds > 0) {
      // Counts from the due time, not the clock, so lateness doesn't build up: a 0.5 s repeat due
      // at 1.0 but run at 1.02 is next due at 1.5.
      c.dueAt += static_cast<double>(c.repeatSeconds);
    } else {
      c.cancelled = true;
    }
    auto task = c.task;  // the task may cancel or schedule calls, which can move this entry
    task();
  }
  std::erase_if(_calls, [](auto& c) { return c->cancelled; });
}

void Scheduler::Schedule(const Component* owner, std::string name, float delaySeconds, std::function<void()> task,
                         float repeatSeconds) {
  auto call = std::make_unique<Call>();
  call->owner = owner;
  if (owner) call->ownerLife = owner->LifetimeToken().Watch();
  call->name = std::move(name);
  call->dueAt = Time::timeAsDouble() + static_cast<double>(std::max(0.0f, delaySeconds));
  call->scheduledFrame = Time::frameCount();
  call->repeatSeconds = repeatSeconds;
  call->task = std::move(task);
  _calls.push_back(std::move(call));
}

void Scheduler::Cancel(const Component* owner, std::string_view name) {
  for (auto& c : _calls)
    if (c->owner == owner && (name.empty() || c->name == name)) c->cancelled = true;
}

bool Scheduler::IsScheduled(const Component* owner, std::string_view name) const {
  return std::any_of(_calls.begin(), _calls.end(),
                     [&](auto& c) { return !c->cancelled && c->owner == owner && (name.empty() || c->name == name); });
}

void Scheduler::Clear() {
  for (auto& e : _routines)
    if (e->handle) e->handle.destroy();
  _routines.clear();
  _calls.clear();
}

}  // namespace engine
