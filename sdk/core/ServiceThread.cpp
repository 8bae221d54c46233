#include "sdk/core/ServiceThread.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/BackgroundTask.h"

namespace sdk {

namespace {

// Game time reads in whole frames; the slack keeps work due "in one second" from slipping a
// frame on rounding.
constexpr double kDueSlack = 1e-9;

class ServiceClock : public engine::Component {
 public:
  void Update() override { ServiceThread::RunAllDue(engine::Time::timeAsDouble()); }
  // Answers due now (a closing ad's events) still come while the game is held.
  bool RunsWhileGameHeld() const override { return true; }
};

engine::Ref<ServiceClock>& Clock() {
  static engine::Ref<ServiceClock> clock;
  return clock;
}

}  // namespace

// Never destroyed, so service threads held in statics may stop at exit in any order.
std::vector<ServiceThread*>& ServiceThread::Live() {
  static auto* live = new std::vector<ServiceThread*>;
  return *live;
}

ServiceThread::ServiceThread(std::string name) : _name(std::move(name)) {
  // With one thread only, the work runs on the main thread when it comes due.
  if (engine::BackgroundTask::Threaded()) _thread = std::thread([this] { Loop(); });
  Live().push_back(this);
}

ServiceThread::~ServiceThread() {
  std::erase(Live(), this);
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
}

void ServiceThread::EnsureClock() {
  if (Clock() || !engine::Runtime::Current()) return;
  engine::Object* object = engine::CreateObject("ServiceClock");
  engine::DontDestroyOnLoad(object);
  Clock() = object->AddComponent<ServiceClock>();
}

int ServiceThread::After(double delaySeconds, Work work) {
  EnsureClock();
  const int id = _nextId++;
  _scheduled.emplace(engine::Time::timeAsDouble() + std::max(0.0, delaySeconds), std::pair{id, std::move(work)});
  return id;
}

void ServiceThread::Cancel(int id) {
  std::erase_if(_scheduled, [id](const auto& entry) { return entry.second.first == id; });
}

bool ServiceThread::HasDue(double nowSeconds) const {
  return !_scheduled.empty() && _scheduled.begin()->first <= nowSeconds + kDueSlack;
}

void ServiceThread::RunDue(double nowSeconds) {
  if (!HasDue(nowSeconds)) return;  // most frames: nothing to hand over
  std::deque<Work> due;
  while (HasDue(nowSeconds)) {
    due.push_back(std::move(_scheduled.begin()->second.second));
    _scheduled.erase(_scheduled.begin());
  }
  if (due.empty()) return;
  if (!_thread.joinable()) {
    for (Work& work : due) work();
    return;
  }
  std::unique_lock lock(_mutex);
  if (_stop) return;
  _batch = std::move(due);
  _busy = true;
  _wake.notify_all();
  _done.wait(lock, [this] { return !_busy; });
}

void ServiceThread::RunAllDue(double nowSeconds) {
  if (std::none_of(Live().begin(), Live().end(), [&](const ServiceThread* t) { return t->HasDue(nowSeconds); })) return;
  // A piece of work may start or stop services; tick the ones live now.
  const std::vector<ServiceThread*> live = Live();
  for (ServiceThread* thread : live)
    if (std::find(Live().begin(), Live().end(), thread) != Live().end()) thread->RunDue(nowSeconds);
}

void ServiceThread::Loop() {
  std::unique_lock lock(_mutex);
  while (true) {
    _wake.wait(lock, [this] { return _stop || _busy; });
    if (_busy) {
      std::deque<Work> batch = std::move(_batch);
      _batch.clear();
      lock.unlock();
      for (Work& work : batch) work();
      batch.clear();
      lock.lock();
      _busy = false;
      _done.notify_all();
    }
    if (_stop) return;
  }
}

}  // namespace sdk
