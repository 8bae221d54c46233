// A scene object: name, tag, active flag, hierarchy, transform and components.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"

namespace engine {

class World;

class Object {
 public:
  explicit Object(std::string name = "Object");
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  std::string name;
  std::string tag = "Untagged";

  // Local transform. Rotation in degrees about the screen axis, counter-clockwise positive.
  Vec3 localPosition;
  float localRotation = 0;
  Vec3 localScale = Vec3::One();

  bool activeSelf() const { return _active; }
  // This object and every ancestor active; kept up to date by SetActive and SetParent.
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  Object* parent() const { return _parent; }
  const std::vector<Object*>& children() const { return _children; }
  int childCount() const { return static_cast<int>(_children.size()); }
  Object* GetChild(int index) const;
  // Moves this object under `newParent` (nullptr = scene root). With worldPositionStays the
  // world position, rotation and scale are kept.
  void SetParent(Object* newParent, bool worldPositionStays = true);
  bool IsChildOf(const Object* ancestor) const;
  Object* root();

  // World transform. LocalToWorld() is exactly parent()->LocalToWorld() * LocalMatrix().
  Affine LocalToWorld() const;
  // The cosine and sine of the last rotation are kept: most objects do not turn between the
  // many calls a frame makes (physics sync, drawing, children's transforms).
  Affine LocalMatrix() const {
    if (localRotation != _trigDegrees) Turn();
    return Compose({localPosition.x, localPosition.y}, {localScale.x, localScale.y}, _cos, _sin);
  }
  // The local matrix of an object with these values, bit for bit as LocalMatrix() makes it.
  static Affine LocalMatrixOf(Vec2 position, float degrees, Vec2 scale);
  Vec3 position() const;
  void position(Vec3 world);
  float rotation() const;
  void rotation(float worldDegrees);
  Vec2 lossyScale() const;
  Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return LocalToWorld().Inverse().Apply(world); }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
    return out;
  }
  // Depth first, this object included; inactive objects too when includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : _children)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto* child : _children) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->_parent)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Destroyed objects (and those queued for the end of the frame) are skipped by the engine.
  bool IsDestroyed() const { return _destroyed; }
  bool IsDestroyQueued() const { return _destroyQueued; }
  bool dontDestroyOnLoad() const { return _dontDestroyOnLoad; }
  const Lifetime& LifetimeToken() const { return _life; }
  uint64_t Id() const { return _id; }
  // The world that made this object.
  World* world() const { return _world; }

 private:
  friend class World;
  void Attach(std::unique_ptr<Component> component);
  void PropagateActive(bool wasActive);
  void RefreshActive();
  // Takes the cosine and sine of localRotation; the one place they are worked out.
  void Turn() const;
  static void CosSin(float degrees, float& cos, float& sin);
  static Affine Compose(Vec2 position, Vec2 scale, float cos, float sin) {
    return {cos * scale.x, sin * scale.x, -sin * scale.y, cos * scale.y, position.x, position.y};
  }
  void RemoveChild(Object* child);

  bool _active = true;
  bool _activeInHierarchy = true;
  bool _destroyed = false;
  bool _destroyQueued = false;
  bool _dontDestroyOnLoad = false;
  uint64_t _id = 0;
  World* _world = nullptr;
  // LocalMatrix's cosine and sine of localRotation, taken at _trigDegrees.
  mutable float _trigDegrees = 0, _cos = 1, _sin = 0;
  Object* _parent = nullptr;
  std::vector<Object*> _children;
  std::vector<std::unique_ptr<Component>> _components;
  Lifetime _life;
};

}  // namespace engine
