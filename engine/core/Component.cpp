#include "engine/core/Component.h"

#include <spdlog/spdlog.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/routine/Scheduler.h"

namespace engine {

void Component::enabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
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
  if (!_object || !_object->activeInHierarchy() || _destroyed) return 0;
  return Engine::Get().scheduler().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { Engine::Get().scheduler().Stop(handle); }

void Component::StopAllCoroutines() { Engine::Get().scheduler().StopAll(this); }

void Component::RegisterMethod(std::string name, std::function<void()> method) {
  _methods[std::move(name)] = std::move(method);
}

std::function<void()> Component::FindMethod(std::string_view name) const {
  auto it = _methods.find(std::string(name));
  return it == _methods.end() ? nullptr : it->second;
}

void Component::Invoke(std::string_view method, float delaySeconds) {
  InvokeRepeating(method, delaySeconds, 0);
}

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
  auto fn = FindMethod(method);
  if (!fn) {
    spdlog::error("Invoke: no method named \"{}\" on {}", method, _object ? _object->name : "?");
    return;
  }
  Engine::Get().scheduler().Schedule(this, std::string(method), delaySeconds, std::move(fn), repeatSeconds);
}

void Component::CancelInvoke() { Engine::Get().scheduler().Cancel(this); }

void Component::CancelInvoke(std::string_view method) {
  if (!method.empty()) Engine::Get().scheduler().Cancel(this, method);
}

bool Component::IsInvoking(std::string_view method) const {
  return Engine::Get().scheduler().IsScheduled(this, method);
}

}  // namespace engine
