// Weak handle to an object or component: reads empty once its target is destroyed.
#pragma once
#include <cassert>
#include <memory>

#include "engine/core/Lifetime.h"

namespace engine {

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
  T* operator->() const {
    assert(get() && "Ref used after its object was destroyed");
    return get();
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
