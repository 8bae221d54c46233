/*
 * Keeps scene objects in creation order and drives their components through waking, starting,
 * updating and destruction. Attaching a component numbers it, queues it for Start and wakes it, at
 * once or when the outermost Instantiate ends. RunStarts empties that queue and enters each
 * component it starts in the sorted list that RunUpdates walks. Destruction comes in two phases:
 * DestroyTree runs the handlers and ends the handles, while EndOfFrame frees the memory, so raw
 * pointers and indices stay usable during a frame's walks.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Contract.h"
#include "engine/core/Runtime.h"
#include "engine/routine/Scheduler.h"

namespace engine {

// Components attached while a template is being built wake only once it is complete, so Awake
// sees the values the template set.
struct World::InstantiateScope {
  World& world;
  explicit InstantiateScope(World& w) : world(w) { ++world._instantiating; }
  ~InstantiateScope() {
    // Instantiate calls nest when a template builds another, and only the outermost scope wakes
    // what was gathered.
    if (--world._instantiating > 0) return;
    // The list is moved out first because an Awake may instantiate again, which fills and drains
    // `_pendingAwake` anew.
    auto pending = std::move(world._pendingAwake);
    world._pendingAwake.clear();
    for (auto& ref : pending) {
      Component* c = ref.get();
      // An earlier Awake in this loop may have destroyed, deactivated or already woken this one.
      // Components on inactive objects stay asleep until ObjectActivated.
      if (c && !c->_awake && c->gameObject().activeInHierarchy()) world.AwakeAndEnable(c);
    }
  }
};

// Runs the destruction handlers while the world's members still exist.
World::~World() { DestroyAll(); }

Object* World::CreateObject(std::string name, Object* parent) {
  auto owned = std::make_unique<Object>(std::move(name));
  Object* obj = owned.get();
  // Ids rise with creation, so ordering by id in AddUpdater matches the order of `_objects`.
  obj->_id = _nextId++;
  obj->_world = this;
  _objects.push_back(std::move(owned));
  if (parent) obj->SetParent(parent, false);
  return obj;
}

Object* World::Instantiate(const Prefab& prefab, Object* parent) {
  InstantiateScope scope(*this);
  Object* obj = CreateObject(prefab.name(), parent);
  prefab.Build(*obj);
  return obj;
}

Object* World::Instantiate(const Prefab& prefab, Vec3 worldPosition, float worldRotation, Object* parent) {
  InstantiateScope scope(*this);
  Object* obj = CreateObject(prefab.name(), parent);
  prefab.Build(*obj);
  // The scope ends after the return value is formed, so Awake already sees this placement.
  obj->position(worldPosition);
  obj->rotation(worldRotation);
  return obj;
}

void World::ComponentAttached(Component* c) {
  c->JoinWorld(*this);
  // The number must be set before QueueStart, which compares it with the last one queued.
  c->_startOrder = _nextStartOrder++;
  QueueStart(c);
  if (_instantiating > 0) {
    _pendingAwake.emplace_back(c);
    return;
  }
  if (c->gameObject().activeInHierarchy()) AwakeAndEnable(c);
}

void World::AwakeAndEnable(Component* c) {
  // Set before the call, so an activation from inside Awake does not wake the component twice.
  c->_awake = true;
  c->Awake();
  // Awake may have destroyed, disabled or deactivated the component, so its state is read again.
  if (!c->_destroyed && c->_enabled && c->gameObject().activeInHierarchy()) c->OnEnable();
}

void World::ObjectActivated(Object* obj) {
  for (size_t i = 0; i < obj->_components.size(); ++i) {
    Component* c = obj->_components[i].get();
    if (c->_destroyed) continue;
    if (!c->_awake) {
      if (_instantiating == 0) AwakeAndEnable(c);
    } else if (c->_enabled) {
      c->OnEnable();
    }
    // Brings back components that RunStarts dropped while they were inactive; for started ones it
    // does nothing.
    QueueStart(c);
  }
}

void World::ComponentEnabled(Component* c) { QueueStart(c); }

void World::QueueStart(Component* c) {
  if (c->_started || c->_startQueued || c->_destroyed) return;
  c->_startQueued = true;
  // Numbers normally rise, and a sort is needed only when one falls: queueing 3 after 7 sets the
  // flag. An empty queue compares with 0, and numbering begins at 1, so its first entry never sets
  // it.
  if (c->_startOrder < _lastQueuedOrder) _pendingUnordered = true;
  _lastQueuedOrder = c->_startOrder;
  _pendingStart.emplace_back(c);
}

// A component that is not active and enabled leaves the queue and comes back only when its
// object is activated or it is enabled, so each frame costs nothing for the ones that wait.
void World::RunStarts() {
  if (_pendingStart.empty()) return;
  // A component attached or enabled by a Start goes into the fresh queue and waits for the next
  // call.
  auto pending = std::move(_pendingStart);
  _pendingStart.clear();
  if (_pendingUnordered) {
    // Re-queued components start in the order they were attached, as if they had never left.
    std::stable_sort(pending.begin(), pending.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
      // Emptied refs sort as 0, ahead of all live ones, and the loop below skips them.
      return (a ? a->_startOrder : 0) < (b ? b->_startOrder : 0);
    });
  }
  _pendingUnordered = false;
  _lastQueuedOrder = 0;
  for (auto& ref : pending) {
    Component* c = ref.get();
    if (!c) continue;
    // Cleared before the checks, so a component skipped here can be queued again later.
    c->_startQueued = false;
    if (c->_started || !c->_awake || !c->isActiveAndEnabled()) continue;
    c->_started = true;
    AddUpdater(c);
    c->Start();
  }
}

size_t World::PendingStartCount() const { return _pendingStart.size(); }

// Objects and components added during the walk wait for the next one; a call may deactivate or
// destroy what comes after it, which is then skipped.
template <class Fn>
void World::ForEachEnabled(Fn&& fn) {
  const size_t count = _objects.size();
  for (size_t i = 0; i < count; ++i) {
    Object* obj = _objects[i].get();
    if (obj->_destroyed || !obj->activeInHierarchy()) continue;
    const size_t components = obj->_components.size();
    for (size_t k = 0; k < components && !obj->_destroyed; ++k) {
      Component* c = obj->_components[k].get();
      if (c->_enabled && !c->_destroyed && obj->activeInHierarchy()) fn(*c);
    }
  }
}

// Only started components with an Update of their own are walked, in the order of their objects'
// creation and then of attachment, as ForEachEnabled walks them; most components of a scene
// (widgets, pictures, colliders) have none.
void World::RunUpdates() {
  bool lapsed = false;
  const size_t count = _updaters.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = _updaters[i];
    Object* obj = c->_object;
    // An earlier call may have destroyed or deactivated this one.
    if (!c->_enabled || c->_destroyed || obj->_destroyed || !obj->activeInHierarchy()) continue;
    c->Update();
    lapsed |= !c->_updates;
  }
  // Erased after the walk, since removal during it would shift the indices.
  if (lapsed) std::erase_if(_updaters, [](Component* c) { return !c->_updates; });
}

void World::AddUpdater(Component* c) {
  // The object's id decides first: object 3 with start order 12 comes before object 5 with start
  // order 9.
  const auto key = [](const Component* x) { return std::pair(x->_object->_id, x->_startOrder); };
  const auto at = std::upper_bound(_updaters.begin(), _updaters.end(), c,
                                   [&](const Component* a, const Component* b) { return key(a) < key(b); });
  _updaters.insert(at, c);
}

void World::SendApplicationPause(bool paused) {
  ForEachEnabled([paused](Component& c) {
    if (c._awake) c.OnApplicationPause(paused);
  });
}

void World::Destroy(Object* object) {
  if (!object || object->_destroyed || object->_destroyQueued) return;
  object->_destroyQueued = true;
  _destroyQueue.emplace_back(object);
}

void World::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  if (delaySeconds <= 0) return Destroy(object);
  // The ref reads empty if the object is destroyed before the delay ends, and the callback then
  // does nothing.
  Ref<Object> ref(object);
  _scheduler.Schedule(nullptr, "Destroy", delaySeconds, [this, ref] {
    if (ref) Destroy(ref.get());
  });
}

void World::DestroyImmediate(Object* object) {
  if (!object || object->_destroyed) return;
  DestroyTree(object);
}

void World::DestroyTree(Object* obj) {
  // Marked before any handler runs, so a handler that destroys the same object again returns
  // early.
  obj->_destroyed = true;
  _hasDead = true;
  const bool wasActive = obj->activeInHierarchy();
  for (size_t i = 0; i < obj->_components.size(); ++i) {
    Component* c = obj->_components[i].get();
    if (c->_awake && c->_enabled && wasActive) c->OnDisable();
    if (c->_awake) c->OnDestroy();
    c->_destroyed = true;
    // Handles to the component end only after its OnDestroy, which can still be reached through
    // them.
    c->_life.End();
  }
  // A copy, because handlers may change the child list during the loop.
  const auto kids = obj->_children;
  for (Object* child : kids)
    if (!child->_destroyed) DestroyTree(child);
  // Only the top of the destroyed tree detaches; below it each parent is already marked destroyed.
  if (obj->_parent && !obj->_parent->_destroyed) obj->_parent->RemoveChild(obj);
  obj->_life.End();
}

void World::DontDestroyOnLoad(Object* object) {
  // The mark goes on the root because DestroyAllButSurvivors looks only at roots.
  if (object) object->root()->_dontDestroyOnLoad = true;
}

void World::EndOfFrame() {
  // Handlers run by a destruction may queue more; keep going until the queue is empty.
  while (!_destroyQueue.empty()) {
    auto queue = std::move(_destroyQueue);
    _destroyQueue.clear();
    for (auto& ref : queue)
      if (Object* o = ref.get(); o && !o->_destroyed) DestroyTree(o);
  }
  if (_hasDead) {
    // Must precede the erasure of `_objects`: these raw pointers are read here, and the components
    // die with their objects.
    std::erase_if(_updaters, [](Component* c) { return c->_destroyed; });
    std::erase_if(_objects, [](auto& o) { return o->_destroyed; });
    std::erase_if(_pendingStart, [](auto& r) { return !r; });
    _hasDead = false;
  }
}

void World::DestroyAllButSurvivors() {
  // The count is fixed beforehand, so objects created by handlers during the scene change are
  // kept.
  const size_t count = _objects.size();
  for (size_t i = 0; i < count; ++i) {
    Object* o = _objects[i].get();
    if (!o->_destroyed && !o->_parent && !o->_dontDestroyOnLoad) DestroyTree(o);
  }
}

void World::DestroyAll() {
  // The size is read on each pass, so objects that handlers create here are destroyed too.
  for (size_t i = 0; i < _objects.size(); ++i) {
    Object* o = _objects[i].get();
    if (!o->_destroyed && !o->_parent) DestroyTree(o);
  }
  _destroyQueue.clear();
  _updaters.clear();
  _objects.clear();
  _pendingStart.clear();
  _pendingUnordered = false;
  _lastQueuedOrder = 0;
  _pendingAwake.clear();
}

Object* World::Find(std::string_view name) const {
  // With duplicate names the earliest created match wins.
  for (auto& o : _objects)
    if (!o->_destroyed && o->name == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

Object* World::FindIncludingInactive(std::string_view name) const {
  for (auto& o : _objects)
    if (!o->_destroyed && o->name == name) return o.get();
  return nullptr;
}

std::vector<Object*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (auto& o : _objects)
    if (!o->_destroyed && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

std::vector<Object*> World::Objects() const {
  std::vector<Object*> out;
  out.reserve(_objects.size());
  for (auto& o : _objects)
    if (!o->_destroyed) out.push_back(o.get());
  return out;
}

size_t World::ObjectCount() const {
  // Objects destroyed this frame remain in `_objects` until EndOfFrame, so its size could
  // overstate the count.
  return static_cast<size_t>(std::count_if(_objects.begin(), _objects.end(), [](auto& o) { return !o->_destroyed; }));
}

namespace {
World* CurrentWorld() {
  Runtime* runtime = Runtime::Current();
  return ENGINE_EXPECT(runtime, "objects created or destroyed with no engine running") ? &runtime->world() : nullptr;
}
}  // namespace

Object* CreateObject(std::string name, Object* parent) {
  World* world = CurrentWorld();
  return world ? world->CreateObject(std::move(name), parent) : nullptr;
}
Object* Instantiate(const Prefab& prefab, Object* parent) {
  World* world = CurrentWorld();
  return world ? world->Instantiate(prefab, parent) : nullptr;
}
Object* Instantiate(const Prefab& prefab, Vec3 worldPosition, float worldRotation, Object* parent) {
  World* world = CurrentWorld();
  return world ? world->Instantiate(prefab, worldPosition, worldRotation, parent) : nullptr;
}
void Destroy(Object* object) {
  if (World* world = CurrentWorld()) world->Destroy(object);
}
void Destroy(Object* object, float delaySeconds) {
  if (World* world = CurrentWorld()) world->Destroy(object, delaySeconds);
}
void DestroyImmediate(Object* object) {
  if (World* world = CurrentWorld()) world->DestroyImmediate(object);
}
void DontDestroyOnLoad(Object* object) {
  if (World* world = CurrentWorld()) world->DontDestroyOnLoad(object);
}

}  // namespace engine
