/*
 * Keeps a tree of objects that store local transforms and a cached effective activity. World
 * values are worked out on demand by multiplying matrices up the parent chain. A change of
 * activity or parent goes in two steps: RefreshActive first settles the cached flags of the
 * subtree, then PropagateActive tells the world and the components. Children are linked by plain
 * pointers, while components are owned by their object.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

Object::Object(std::string objectName) : name(std::move(objectName)) {}

Object::~Object() = default;

void Object::SetActive(bool active) {
  if (_active == active) return;
  const bool was = activeInHierarchy();
  _active = active;
  RefreshActive();
  // Under an inactive parent only the object's own flag changes, so no handler runs.
  if (activeInHierarchy() != was) PropagateActive(was);
}

// Before any OnEnable or OnDisable runs, so every handler sees the whole tree as it now is.
void Object::RefreshActive() {
  const bool now = _active && (!_parent || _parent->_activeInHierarchy);
  if (now == _activeInHierarchy) return;  // nothing below changes either
  _activeInHierarchy = now;
  for (Object* child : _children) child->RefreshActive();
}

// Runs OnEnable/OnDisable (and a first Awake) through the part of the tree whose effective
// activity changed.
void Object::PropagateActive(bool wasActive) {
  const bool now = !wasActive;
  if (now && _world) _world->ObjectActivated(this);
  if (!now) {
    // By index, because a handler that adds a component can reallocate the vector and would break
    // an iterator.
    for (size_t i = 0; i < _components.size(); ++i) {
      Component* c = _components[i].get();
      if (c->_awake && c->_enabled && !c->_destroyed) c->OnDisable();
    }
  }
  // A copy, so a handler that reparents a child does not disturb this loop. Children switched off
  // by their own flag were inactive before and after, so their branches are skipped.
  const auto kids = _children;
  for (Object* child : kids)
    if (child->_active && !child->_destroyed) child->PropagateActive(wasActive);
}

Object* Object::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return _children[static_cast<size_t>(index)];
}

void Object::RemoveChild(Object* child) { std::erase(_children, child); }

bool Object::IsChildOf(const Object* ancestor) const {
  for (const Object* o = _parent; o; o = o->_parent)
    if (o == ancestor) return true;
  return false;
}

Object* Object::root() {
  Object* o = this;
  while (o->_parent) o = o->_parent;
  return o;
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
  // A parent from this object's own subtree would close a loop, and every walk up the parents
  // would never end.
  if (newParent == _parent || newParent == this || (newParent && newParent->IsChildOf(this))) return;
  const bool was = activeInHierarchy();
  // Taken before relinking, since both values depend on the old parent.
  const Affine world = LocalToWorld();
  const float worldZ = position().z;
  if (_parent) _parent->RemoveChild(this);
  _parent = newParent;
  if (_parent) _parent->_children.push_back(this);
  RefreshActive();
  if (worldPositionStays) {
    const Affine parentWorld = _parent ? _parent->LocalToWorld() : Affine{};
    // Solves parentWorld * local = world for the new parent. Depth is not in the matrix and simply
    // adds up along the chain: world z 5 under a parent at z 2 gives local z 3.
    const Affine local = parentWorld.Inverse() * world;
    const Vec2 s = local.Scale();
    localPosition = {local.tx, local.ty, worldZ - (_parent ? _parent->position().z : 0.0f)};
    localRotation = local.RotationDegrees();
    localScale = {s.x, s.y, localScale.z};
  }
  if (activeInHierarchy() != was) PropagateActive(was);
}

void Object::CosSin(float degrees, float& cos, float& sin) {
  const float r = degrees * kDegToRad;
  cos = std::cos(r);
  sin = std::sin(r);
}

void Object::Turn() const {
  CosSin(localRotation, _cos, _sin);
  // Remembers the angle the pair belongs to, so LocalMatrix calls this again only after
  // localRotation changes.
  _trigDegrees = localRotation;
}

Affine Object::LocalMatrixOf(Vec2 position, float degrees, Vec2 scale) {
  float cos = 1, sin = 0;
  CosSin(degrees, cos, sin);
  return Compose(position, scale, cos, sin);
}

// The parent's world matrix times this one's local matrix, so one parent's world matrix, once
// taken, makes each of its children's in a single product (the physics passes keep them).
Affine Object::LocalToWorld() const { return _parent ? _parent->LocalToWorld() * LocalMatrix() : LocalMatrix(); }

Vec3 Object::position() const {
  const Affine m = LocalToWorld();
  float z = 0;
  for (const Object* o = this; o; o = o->_parent) z += o->localPosition.z;
  return {m.tx, m.ty, z};
}

void Object::position(Vec3 world) {
  if (!_parent) {
    localPosition = world;
    return;
  }
  const Vec2 local = _parent->InverseTransformPoint(world.xy());
  localPosition = {local.x, local.y, world.z - _parent->position().z};
}

float Object::rotation() const { return LocalToWorld().RotationDegrees(); }

void Object::rotation(float worldDegrees) {
  localRotation = _parent ? worldDegrees - _parent->rotation() : worldDegrees;
}

Vec2 Object::lossyScale() const { return LocalToWorld().Scale(); }

void Object::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The owner is set before the world hears of the component.
  raw->_object = this;
  _components.push_back(std::move(component));
  if (_world) _world->ComponentAttached(raw);
}

}  // namespace engine
