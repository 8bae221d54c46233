// Weak handle to an object or component: reads empty once its target is destroyed.
#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/Contract.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Object.h"

namespace engine {

// What a release build hands out for an empty handle that is used anyway: one instance per type
// for the whole process, on an object of no world (never woken, updated, drawn or simulated), so
// nothing live is touched. It is shared and writable: a write through one empty handle is kept
// and read back through every other empty handle of that type, so it reads its defaults only
// until the first such write. Types that are abstract or need constructor arguments have none
// (nullptr).
template <class T>
T* InertStandIn() {
  using Plain = std::remove_const_t<T>;
  if constexpr (std::is_same_v<Plain, Object>) {
    static Object* const inert = new Object("(destroyed)");  // kept to the end of the process
    return inert;
  } else if constexpr (std::is_base_of_v<Component, Plain> && std::is_default_constructible_v<Plain> &&
                       !std::is_abstract_v<Plain>) {
    static Plain* const inert = (new Object("(destroyed)"))->AddComponent<Plain>();
    return inert;
  } else {
    return nullptr;
  }
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target && target->LifetimeToken().Alive()) {
      _watch = target->LifetimeToken().Watch();
      _target = target;
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return _watch.expired() ? nullptr : _target; }
  explicit operator bool() const { return !_watch.expired() && _target; }
  // Test the handle first: using an empty one is a caller bug (see InertStandIn for what a
  // release build does).
  T* operator->() const {
    T* target = get();
    if (!ENGINE_EXPECT(target, "Ref used while empty (its object was destroyed or never set)"))
      return InertStandIn<T>();
    return target;
  }
  T& operator*() const { return *operator->(); }
  void reset() { *this = Ref(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  std::weak_ptr<LifeToken> _watch;
  T* _target = nullptr;
};

}  // namespace engine
