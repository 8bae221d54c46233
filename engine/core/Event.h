// A list of listeners. A listener added with an owner is dropped once the owner is destroyed,
// so subscriptions end themselves.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Lifetime.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) { return Add(std::move(fn), {}, false); }
  template <class Owner>
  int AddListener(const Owner* owner, Listener fn) {
    return Add(std::move(fn), owner->LifetimeToken().Watch(), true);
  }
  void RemoveListener(int id) {
    std::erase_if(_listeners, [id](auto& l) { return l.id == id; });
  }
  void RemoveAllListeners() { _listeners.clear(); }
  size_t ListenerCount() const { return _listeners.size(); }

  // Listeners added or removed during the call take effect for the next call.
  void Invoke(Args... args) {
    auto snapshot = _listeners;
    for (auto& l : snapshot) {
      if (l.owned && l.owner.expired()) continue;
      l.fn(args...);
    }
    std::erase_if(_listeners, [](auto& l) { return l.owned && l.owner.expired(); });
  }

 private:
  struct Entry {
    int id;
    Listener fn;
    std::weak_ptr<LifeToken> owner;
    bool owned;
  };
  int Add(Listener fn, std::weak_ptr<LifeToken> owner, bool owned) {
    _listeners.push_back({_nextId, std::move(fn), std::move(owner), owned});
    return _nextId++;
  }
  std::vector<Entry> _listeners;
  int _nextId = 1;
};

}  // namespace engine
