// A list of listeners. A listener added with an owner is dropped once the owner is destroyed,
// and a Connection drops its listener when it goes, so subscriptions end themselves.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Lifetime.h"

namespace engine {

template <class... Args>
class Event {
  struct Entry {
    int id;
    std::function<void(Args...)> fn;
    std::weak_ptr<LifeToken> owner;
    bool owned;
  };
  struct Listeners {
    std::vector<Entry> entries;
    int nextId = 1;
  };

 public:
  using Listener = std::function<void(Args...)>;

  // Removes its listener when destroyed or reset; harmless once the event itself is gone.
  class Connection {
   public:
    Connection() = default;
    Connection(Connection&& other) noexcept : _listeners(std::move(other._listeners)), _id(other._id) {
      other._listeners.reset();
    }
    Connection& operator=(Connection&& other) noexcept {
      if (this != &other) {
        reset();
        _listeners = std::move(other._listeners);
        _id = other._id;
        other._listeners.reset();
      }
      return *this;
    }
    ~Connection() { reset(); }
    void reset() {
      if (auto listeners = _listeners.lock())
        std::erase_if(listeners->entries, [id = _id](auto& l) { return l.id == id; });
      _listeners.reset();
    }
    bool connected() const { return !_listeners.expired(); }

   private:
    friend class Event;
    Connection(std::weak_ptr<Listeners> listeners, int id) : _listeners(std::move(listeners)), _id(id) {}
    std::weak_ptr<Listeners> _listeners;
    int _id = 0;
  };

  Event() = default;
  // A copy has the same listeners, and connections keep to the original.
  Event(const Event& other) : _listeners(std::make_shared<Listeners>(*other._listeners)) {}
  Event& operator=(const Event& other) {
    if (this != &other) _listeners = std::make_shared<Listeners>(*other._listeners);
    return *this;
  }

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) { return Add(std::move(fn), {}, false); }
  template <class Owner>
  int AddListener(const Owner* owner, Listener fn) {
    return Add(std::move(fn), owner->LifetimeToken().Watch(), true);
  }
  // The listener stays until the returned connection goes.
  [[nodiscard]] Connection Connect(Listener fn) { return Connection(_listeners, Add(std::move(fn), {}, false)); }
  void RemoveListener(int id) {
    std::erase_if(_listeners->entries, [id](auto& l) { return l.id == id; });
  }
  void RemoveAllListeners() { _listeners->entries.clear(); }
  size_t ListenerCount() const { return _listeners->entries.size(); }

  // Listeners added or removed during the call take effect for the next call.
  void Invoke(Args... args) {
    auto snapshot = _listeners->entries;
    for (auto& l : snapshot) {
      if (l.owned && l.owner.expired()) continue;
      l.fn(args...);
    }
    std::erase_if(_listeners->entries, [](auto& l) { return l.owned && l.owner.expired(); });
  }

 private:
  int Add(Listener fn, std::weak_ptr<LifeToken> owner, bool owned) {
    _listeners->entries.push_back({_listeners->nextId, std::move(fn), std::move(owner), owned});
    return _listeners->nextId++;
  }
  std::shared_ptr<Listeners> _listeners = std::make_shared<Listeners>();
};

}  // namespace engine
