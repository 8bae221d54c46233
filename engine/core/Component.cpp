/*
 * Switches components on and off and passes their routines and delayed calls to the current
 * runtime's scheduler. Delayed calls go by name: RegisterMethod stores a function, InvokeRepeating
 * looks it up and schedules a copy, and CancelInvoke and IsInvoking ask for it by owner and name.
 * With no runtime, the broken contract is reported and the call does nothing.
 */
#include "engine/core/Component.h"

#include <spdlog/spdlog.h>

#include "engine/core/Contract.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/routine/Scheduler.h"

namespace engine {

namespace {
// Routines and delayed calls ride on the current runtime's scheduler.
Scheduler* Jobs() {
  Runtime* runtime = Runtime::Current();
  return ENGINE_EXPECT(runtime, "routines or delayed calls used with no engine running") ? &runtime->scheduler()
                                                                                         : nullptr;
}
}  // namespace

void Component::enabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  // Comes before the checks below, so a component not yet started is reported to the world even
  // while its object is inactive.
  if (value && !_started && _object && _object->world()) _object->world()->ComponentEnabled(this);
  // Before Awake or on an inactive object the flag alone changes; neither callback runs.
  if (!_awake || _destroyed || !_object || !_object->activeInHierarchy()) return;
  if (value) {
    OnEnable();
  } else {
    OnDisable();
  }
}

bool Component::isActiveAndEnabled() const {
  return _enabled && !_destroyed && _object && _object->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // 0 is the handle for no routine started.
  if (!_object || !_object->activeInHierarchy() || _destroyed) return 0;
  Scheduler* jobs = Jobs();
  return jobs ? jobs->Start(this, std::move(routine)) : 0;
}

void Component::StopCoroutine(RoutineHandle handle) {
  if (Scheduler* jobs = Jobs()) jobs->Stop(handle);
}

void Component::RegisterMethod(std::string name, std::function<void()> method) {
  _methods[std::move(name)] = std::move(method);
}

std::function<void()> Component::FindMethod(std::string_view name) const {
  auto it = _methods.find(std::string(name));
  return it == _methods.end() ? nullptr : it->second;
}

void Component::Invoke(std::string_view method, float delaySeconds) { InvokeRepeating(method, delaySeconds, 0); }

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
  // The scheduler gets its own copy, so registering the name again later leaves calls already
  // scheduled as they were.
  auto fn = FindMethod(method);
  if (!ENGINE_EXPECT(fn, "Invoke of a method that was never registered (a misspelt name?)")) {
    spdlog::error("Invoke: no method named \"{}\" on {}", method, _object ? _object->name : "?");
    return;
  }
  if (Scheduler* jobs = Jobs()) jobs->Schedule(this, std::string(method), delaySeconds, std::move(fn), repeatSeconds);
}

void Component::CancelInvoke() {
  if (Scheduler* jobs = Jobs()) jobs->Cancel(this);
}

void Component::CancelInvoke(std::string_view method) {
  Scheduler* jobs = Jobs();
  // An empty name is ignored; cancelling without a name is left to the other overload.
  if (jobs && !method.empty()) jobs->Cancel(this, method);
}

bool Component::IsInvoking(std::string_view method) const {
  Scheduler* jobs = Jobs();
  return jobs && jobs->IsScheduled(this, method);
}

}  // namespace engine
