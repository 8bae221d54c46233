// Base of every behaviour attached to an Object.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Lifetime.h"
#include "engine/routine/Routine.h"

namespace engine {

class Object;
class World;
class Collider2D;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // Lifecycle, called by the engine on the main thread.
  virtual void Awake() {}
  virtual void Start() {}
  // The engine's own Update marks the component as one with nothing to do each frame, so the
  // world stops calling it; an override is called every frame.
  virtual void Update() { _updates = false; }
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Called after the physics step; the other object is valid for the duration of the call.
  virtual void OnCollisionEnter2D(Object& other) { (void)other; }
  virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
  // The application went to the background (true: window minimised or hidden, the phone's app
  // left) or came back (false). No game time passes in between.
  virtual void OnApplicationPause(bool paused) { (void)paused; }

  Object& gameObject() const { return *_object; }
  bool enabled() const { return _enabled; }
  void enabled(bool value);
  bool isActiveAndEnabled() const;

  // Timed routines owned by this component; they end when it or its object goes away or
  // the object is deactivated.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);

  // Delayed calls by name: the name must have been registered with RegisterMethod.
  void Invoke(std::string_view method, float delaySeconds);
  void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  const Lifetime& LifetimeToken() const { return _life; }

 protected:
  // Called as the component is attached to an object of `world`, before Awake: components a
  // subsystem walks join the world's roster of their kind here.
  virtual void JoinWorld(World& world) { (void)world; }
  void RegisterMethod(std::string name, std::function<void()> method);

 private:
  friend class Object;
  friend class World;
  std::function<void()> FindMethod(std::string_view name) const;

  Object* _object = nullptr;
  bool _enabled = true;
  bool _awake = false;
  bool _started = false;
  bool _destroyed = false;
  bool _updates = true;       // false once the base Update has run: no override
  bool _startQueued = false;  // in the world's queue for Start
  uint64_t _startOrder = 0;   // attach order, the order components start in
  Lifetime _life;
  std::unordered_map<std::string, std::function<void()>> _methods;
};

}  // namespace engine
