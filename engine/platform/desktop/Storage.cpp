#include "engine/platform/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace engine::Storage {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kSyncInterval{1};

void Sync(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;  // a log not made yet, or already removed by a clean close
  ::fsync(fd);
  ::close(fd);
}

// Syncs the tracked files after writes, on its own thread.
class Syncer {
 public:
  ~Syncer() { Track({}); }

  void Track(const fs::path& database) {
    if (_thread.joinable()) {
      _thread.request_stop();
      _thread.join();
    }
    if (database.empty()) return;
    _pending = false;
    _thread = std::jthread([this, database](std::stop_token stop) { Loop(stop, database); });
  }

  void Written() {
    {
      const std::lock_guard lock(_mutex);
      _pending = true;
    }
    _wake.notify_one();
  }

 private:
  void Loop(const std::stop_token& stop, const fs::path& database) {
    std::unique_lock lock(_mutex);
    while (true) {
      _wake.wait(lock, stop, [this] { return _pending; });
      if (!_pending) return;  // stopped with nothing left to sync
      _pending = false;
      lock.unlock();
      Sync(database);
      Sync(database.string() + "-wal");
      Sync(database.parent_path().empty() ? fs::path(".") : database.parent_path());
      lock.lock();
      if (stop.stop_requested()) continue;
      _wake.wait_for(lock, stop, kSyncInterval, [] { return false; });
    }
  }

  std::mutex _mutex;
  std::condition_variable_any _wake;
  bool _pending = false;
  std::jthread _thread;
};

Syncer& TheSyncer() {
  static Syncer syncer;
  return syncer;
}

}  // namespace

void Track(const fs::path& database) { TheSyncer().Track(database); }

void Written() { TheSyncer().Written(); }

}  // namespace engine::Storage
