// Runs timed routines and delayed calls between frames, on the main thread.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/routine/Routine.h"

namespace engine {

class Component;

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait. A null owner means the routine ends only by
  // itself or by Stop.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  size_t RunningCount() const;

  // Calls `task` after `delaySeconds`, then every `repeatSeconds` when that is positive. A call
  // with an owner is dropped once the owner is destroyed.
  void Schedule(const Component* owner, std::string name, float delaySeconds, std::function<void()> task,
                float repeatSeconds = 0);
  // Cancels the owner's delayed calls with this name, or all of them when name is empty.
  void Cancel(const Component* owner, std::string_view name = {});
  bool IsScheduled(const Component* owner, std::string_view name) const;
  size_t ScheduledCount() const { return _calls.size(); }

  // Resumes routines and runs calls that are due this frame.
  void Tick();
  void Clear();

  // Used by awaiters: the routine being resumed right now.
  struct Entry;
  Entry* Current() const { return _current; }
  void AdoptChild(Routine::Handle child, std::shared_ptr<bool> done);

  struct Entry {
    RoutineHandle id = 0;
    Routine::Handle handle;
    const Component* owner = nullptr;
    std::weak_ptr<LifeToken> ownerLife;
    std::shared_ptr<bool> done;  // set when the routine ends, for a waiting parent
  };

 private:
  struct Call {
    const Component* owner = nullptr;
    std::weak_ptr<LifeToken> ownerLife;
    std::string name;
    double dueAt = 0;
    uint64_t scheduledFrame = 0;
    float repeatSeconds = 0;
    std::function<void()> task;
    bool cancelled = false;
  };
  bool OwnerGone(const Entry& e) const;
  bool Due(const Entry& e) const;
  // Resumes one routine; returns false when it has ended.
  bool Resume(Entry& e);
  void Finish(Entry& e);
  void TickCalls();

  std::vector<std::unique_ptr<Entry>> _routines;
  std::vector<std::unique_ptr<Call>> _calls;
  Entry* _current = nullptr;
  RoutineHandle _nextId = 1;
};

}  // namespace engine
