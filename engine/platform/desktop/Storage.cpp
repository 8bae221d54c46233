#include "engine/platform/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace engine::Storage {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kSyncInterval{1};

void Sync(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;  // a log not made yet
  ::fsync(fd);
  ::close(fd);
}

// One tracked database and the worker that syncs it. Nobody waits for the worker: a sync under
// way when tracking stops (or the process ends) is left to the kernel, which writes the same
// data back on its own within seconds.
struct Tracked {
  fs::path database;
  std::mutex mutex;
  std::condition_variable wake;
  bool pending = false;
  bool stopped = false;
};

void SyncAfterWrites(const std::shared_ptr<Tracked>& tracked) {
  std::unique_lock lock(tracked->mutex);
  while (true) {
    tracked->wake.wait(lock, [&] { return tracked->pending || tracked->stopped; });
    if (tracked->stopped) return;
    tracked->pending = false;
    lock.unlock();
    const fs::path& database = tracked->database;
    Sync(database);
    Sync(database.string() + "-wal");
    Sync(database.parent_path().empty() ? fs::path(".") : database.parent_path());
    lock.lock();
    tracked->wake.wait_for(lock, kSyncInterval, [&] { return tracked->stopped; });
  }
}

std::shared_ptr<Tracked> current;  // main thread only

}  // namespace

void Track(const fs::path& database) {
  if (current) {
    {
      const std::lock_guard lock(current->mutex);
      current->stopped = true;
    }
    current->wake.notify_one();
    current.reset();
  }
  if (database.empty()) return;
  current = std::make_shared<Tracked>();
  current->database = database;
  std::thread([tracked = current] { SyncAfterWrites(tracked); }).detach();
}

void Written() {
  if (!current) return;
  {
    const std::lock_guard lock(current->mutex);
    current->pending = true;
  }
  current->wake.notify_one();
}

}  // namespace engine::Storage
