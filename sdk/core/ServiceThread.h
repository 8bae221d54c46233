// The thread of a stand-in service. Work is scheduled on the game clock from the main thread;
// once per frame the service clock hands the work that has come due to the thread and waits
// until it has run. Events are so raised on the service's own thread, as a real SDK raises them,
// yet a seeded headless run sees them in the same frame every time.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdk {

class ServiceThread {
 public:
  using Work = std::function<void()>;

  explicit ServiceThread(std::string name);
  // Stops the thread: work it is running finishes, work not yet due is dropped.
  ~ServiceThread();
  ServiceThread(const ServiceThread&) = delete;
  ServiceThread& operator=(const ServiceThread&) = delete;

  // Main thread. Runs `work` on this thread once `delaySeconds` of game time have passed.
  // Returns an id for Cancel.
  int After(double delaySeconds, Work work);
  void Cancel(int id);
  // Main thread: runs every piece of work due by `nowSeconds` on this thread, in due order,
  // and returns when they are done.
  void RunDue(double nowSeconds);
  // Some work is due by `nowSeconds`.
  bool HasDue(double nowSeconds) const;
  size_t PendingCount() const { return _scheduled.size(); }
  std::thread::id id() const { return _thread.get_id(); }
  const std::string& name() const { return _name; }

  // Every live service thread, ticked by the service clock (main thread only).
  static void RunAllDue(double nowSeconds);

 private:
  void Loop();
  // Makes sure an engine object drives RunAllDue each frame.
  static void EnsureClock();

  std::string _name;
  // Main thread only: due time and order → (id, work).
  std::multimap<double, std::pair<int, Work>> _scheduled;
  int _nextId = 1;

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _done;
  std::deque<Work> _batch;  // guarded by _mutex
  bool _busy = false;       // guarded by _mutex
  bool _stop = false;       // guarded by _mutex
  std::thread _thread;

  static std::vector<ServiceThread*>& Live();
};

}  // namespace sdk
