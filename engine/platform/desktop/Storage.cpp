#include "engine/platform/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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

// One tracked database and the worker that syncs it. Nobody waits for its syncs: one under way
// when tracking stops (or the process ends) is left to the kernel, which writes the same data
// back on its own within seconds. A job under way is waited for, so the database is left alone
// once tracking stops.
struct Tracked {
  std::vector<fs::path> files;  // the database, its log, their folder
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<std::function<void()>> jobs;
  bool pending = false;
  bool stopped = false;
  bool working = false;  // a job is running
};

void SyncAfterWrites(const std::shared_ptr<Tracked>& tracked) {
  std::unique_lock lock(tracked->mutex);
  while (true) {
    tracked->wake.wait(lock, [&] { return tracked->pending || !tracked->jobs.empty() || tracked->stopped; });
    if (tracked->stopped) return;
    std::vector<std::function<void()>> jobs = std::exchange(tracked->jobs, {});
    tracked->pending = false;
    tracked->working = !jobs.empty();
    lock.unlock();
    for (const auto& job : jobs) job();
    lock.lock();
    tracked->working = false;
    tracked->wake.notify_all();
    if (tracked->stopped) return;
    lock.unlock();
    for (const fs::path& file : tracked->files) Sync(file);
    lock.lock();
    tracked->wake.wait_for(lock, kSyncInterval, [&] { return tracked->stopped || !tracked->jobs.empty(); });
  }
}

std::shared_ptr<Tracked> current;  // main thread only

}  // namespace

void Track(const fs::path& database) {
  if (current) {
    {
      std::unique_lock lock(current->mutex);
      current->stopped = true;
      current->jobs.clear();
      current->wake.notify_all();
      current->wake.wait(lock, [&] { return !current->working; });
    }
    current.reset();
  }
  if (database.empty()) return;
  current = std::make_shared<Tracked>();
  current->files = {database, database.string() + "-wal",
                    database.parent_path().empty() ? fs::path(".") : database.parent_path()};
  std::thread([tracked = current] { SyncAfterWrites(tracked); }).detach();
}

void OnWorker(std::function<void()> work) {
  if (!current) return;
  {
    const std::lock_guard lock(current->mutex);
    current->jobs.push_back(std::move(work));
  }
  current->wake.notify_one();
}

void Written() {
  if (!current) return;
  bool wasPending = false;
  {
    const std::lock_guard lock(current->mutex);
    wasPending = std::exchange(current->pending, true);
  }
  // One wake per sync: the writes after it are taken by the same sync.
  if (!wasPending) current->wake.notify_one();
}

}  // namespace engine::Storage
