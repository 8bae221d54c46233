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
  // Copied on write: a call walks the list as it was when the call began, holding it alive,
  // without copying it (and every listener in it) each time.
  using List = std::vector<Entry>;
  struct Listeners {
    std::shared_ptr<const List> entries = std::make_shared<const List>();
    int nextId = 1;
    template <class Change>
    void Edit(Change&& change) {
      auto edited = std::make_shared<List>(*entries);
      change(*edited);
      entries = std::move(edited);
    }
    void Remove(int id) {
      if (std::any_of(entries->begin(), entries->end(), [id](const Entry& l) { return l.id == id; }))
        Edit([id](List& list) { std::erase_if(list, [id](const Entry& l) { return l.id == id; }); });
    }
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
      if (auto listeners = _listeners.lock()) listeners->Remove(_id);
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
  void RemoveListener(int id) { _listeners->Remove(id); }
  void RemoveAllListeners() { _listeners->entries = std::make_shared<const List>(); }
  size_t ListenerCount() const { return _listeners->entries->size(); }

  // Listeners added or removed during the call take effect for the next call.
  void Invoke(Args... args) {
    const std::shared_ptr<const List> snapshot = _listeners->entries;
    for (const Entry& l : *snapshot) {
      if (l.owned && l.owner.expired()) continue;
      l.fn(args...);
    }
    const auto gone = [](const Entry& l) { return l.owned && l.owner.expired(); };
    const List& now = *_listeners->entries;
    if (std::any_of(now.begin(), now.end(), gone)) _listeners->Edit([&](List& list) { std::erase_if(list, gone); });
  }

 private:
  int Add(Listener fn, std::weak_ptr<LifeToken> owner, bool owned) {
    const int id = _listeners->nextId++;
    _listeners->Edit([&](List& list) { list.push_back({id, std::move(fn), std::move(owner), owned}); });
    return id;
  }
  std::shared_ptr<Listeners> _listeners = std::make_shared<Listeners>();
};

}  // namespace engine
