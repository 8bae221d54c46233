// Owns every scene object and runs their lifecycle: Awake, Start, Update, destruction.
#pragma once
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace engine {

class Scheduler;

// Components of one kind that a subsystem walks (renderers, cameras, canvases), in the order
// they joined, each with the number it joined under.
template <class T>
class Roster {
 public:
  uint64_t Add(T* member) {
    _members.push_back(member);
    return _nextIndex++;
  }
  void Remove(T* member) { std::erase(_members, member); }
  const std::vector<T*>& members() const { return _members; }

 private:
  std::vector<T*> _members;
  uint64_t _nextIndex = 1;
};

class World {
 public:
  // Delayed destruction rides on `scheduler`.
  explicit World(Scheduler& scheduler) : _scheduler(scheduler) {}
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Object* CreateObject(std::string name, Object* parent = nullptr);
  // The copy keeps the local transform the template gives it, under `parent`.
  Object* Instantiate(const Prefab& prefab, Object* parent = nullptr);
  // The copy is placed at a world position and rotation, under `parent`.
  Object* Instantiate(const Prefab& prefab, Vec3 worldPosition, float worldRotation, Object* parent = nullptr);

  // Removed at the end of this frame; children go with their parent.
  void Destroy(Object* object);
  void Destroy(Object* object, float delaySeconds);
  // Gone at once (handles read empty); the memory is reclaimed at the end of the frame.
  void DestroyImmediate(Object* object);
  void DontDestroyOnLoad(Object* object);

  Object* Find(std::string_view name) const;  // active objects only
  Object* FindIncludingInactive(std::string_view name) const;
  std::vector<Object*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const {
    for (auto& o : _objects)
      if (!o->IsDestroyed() && o->activeInHierarchy())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // Every live object in creation order.
  std::vector<Object*> Objects() const;
  size_t ObjectCount() const;

  // Frame steps, called by the engine.
  void RunStarts();
  void RunUpdates();
  // OnApplicationPause of every awake, enabled component on an active object.
  void SendApplicationPause(bool paused);
  void EndOfFrame();
  // Scene change: destroys every root object not marked to survive.
  void DestroyAllButSurvivors();
  void DestroyAll();

  // The roster of components of kind T in this world (made empty on first use).
  template <class T>
  Roster<T>& roster() {
    auto& slot = _rosters[std::type_index(typeid(T))];
    if (!slot) slot = std::shared_ptr<void>(new Roster<T>(), [](void* r) { delete static_cast<Roster<T>*>(r); });
    return *static_cast<Roster<T>*>(slot.get());
  }

  // Called by Object when a component is attached.
  void ComponentAttached(Component* component);
  void ObjectActivated(Object* object);
  // Called by Component when it is enabled.
  void ComponentEnabled(Component* component);
  // Components queued for Start on the next frame.
  size_t PendingStartCount() const;
  // Started components whose Update the frame calls.
  size_t UpdatingCount() const { return _updaters.size(); }

 private:
  struct InstantiateScope;
  void DestroyTree(Object* object);
  void AwakeAndEnable(Component* c);
  void QueueStart(Component* c);
  void AddUpdater(Component* c);
  // Every enabled component of each active object, in creation order.
  template <class Fn>
  void ForEachEnabled(Fn&& fn);

  Scheduler& _scheduler;
  // Declared before the objects: components leave their rosters as they are destroyed.
  std::unordered_map<std::type_index, std::shared_ptr<void>> _rosters;
  std::vector<std::unique_ptr<Object>> _objects;
  std::vector<Ref<Component>> _pendingStart;
  // Started components whose Update is called each frame, in walking order; destroyed ones
  // leave at the end of the frame, before their memory goes.
  std::vector<Component*> _updaters;
  bool _pendingUnordered = false;
  uint64_t _lastQueuedOrder = 0;
  uint64_t _nextStartOrder = 1;
  std::vector<Ref<Object>> _destroyQueue;
  int _instantiating = 0;
  std::vector<Ref<Component>> _pendingAwake;
  bool _hasDead = false;
  uint64_t _nextId = 1;
};

// Shorthands for the current runtime's world. A call with no engine running is a caller bug:
// a release build logs it and creates or destroys nothing.
Object* CreateObject(std::string name, Object* parent = nullptr);
Object* Instantiate(const Prefab& prefab, Object* parent = nullptr);
Object* Instantiate(const Prefab& prefab, Vec3 worldPosition, float worldRotation, Object* parent = nullptr);
void Destroy(Object* object);
void Destroy(Object* object, float delaySeconds);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(Object* object);

}  // namespace engine
