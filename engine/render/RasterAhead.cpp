#include "engine/render/RasterAhead.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>
#include <tuple>

#include "engine/render/SpriteAssets.h"
#include "engine/render/TextureCache.h"

namespace engine {

struct RasterAhead::Job {
  std::string path;
  std::shared_ptr<const PictureFile> file;
  int width = 0;
  int height = 0;
};

struct RasterAhead::Queue {
  std::mutex lock;
  std::deque<std::pair<PictureNeed, float>> needs;  // with their pixels per point
  std::deque<Job> jobs;
  std::set<std::tuple<std::string, int, int>> queued;
  bool active = false;  // a worker is taking jobs
  std::atomic<bool> stop{false};
  std::atomic<int> running{0};
};

namespace {

// Every size bucket of `file` from one above `need`'s largest size down to kSmallestSide,
// smallest first (a picture growing in is drawn small first).
std::vector<RasterAhead::Size> Sizes(const PictureFile& file, const PictureNeed& need, float pixelsPerPoint) {
  int top = 0;
  const Vec2 pixels = need.largestPoints * pixelsPerPoint;
  TextureCache::BucketScale(std::max(pixels.x / file.nativeSize.x, pixels.y / file.nativeSize.y), &top);
  std::vector<RasterAhead::Size> sizes;
  if (!need.grows) {
    const auto size = TextureCache::SvgRasterSize(file.nativeSize, top);
    return {{size.width, size.height}};
  }
  for (int step = top + 1; step >= top + 1 - RasterAhead::kStepsDown; --step) {
    const auto size = TextureCache::SvgRasterSize(file.nativeSize, step);
    if (std::max(size.width, size.height) < RasterAhead::kSmallestSide) break;
    if (!sizes.empty() && sizes.back().width == size.width && sizes.back().height == size.height) continue;
    sizes.push_back({size.width, size.height});
  }
  std::reverse(sizes.begin(), sizes.end());
  return sizes;
}

}  // namespace

RasterAhead::~RasterAhead() {
  if (_queue) _queue->stop = true;
  _worker.Join();
}

void RasterAhead::Prepare(const std::vector<PictureNeed>& needs, float pixelsPerPoint) {
  if (!(pixelsPerPoint > 0) || needs.empty()) return;
  if (!_queue) _queue = std::make_shared<Queue>();
  {
    std::lock_guard lock(_queue->lock);
    for (const PictureNeed& need : needs) _queue->needs.emplace_back(need, pixelsPerPoint);
    if (_queue->active) return;
    _queue->active = true;
  }
  // A step reads one picture file or makes one size of one picture; the worker ends when both
  // queues are empty, and a later Prepare starts another. The files are read here rather than
  // in Prepare so the frame that asks does not wait for the disk.
  _worker.Join();
  _worker = BackgroundTask::Stepwise([queue = _queue, &assets = _assets] {
    std::unique_lock lock(queue->lock);
    if (queue->stop || (queue->jobs.empty() && queue->needs.empty())) {
      queue->active = false;
      return false;
    }
    ++queue->running;
    if (queue->jobs.empty()) {
      auto [need, scale] = std::move(queue->needs.front());
      queue->needs.pop_front();
      lock.unlock();
      auto file = std::make_shared<const PictureFile>(SpriteAssets::ReadQuietly(assets.root(), need.path));
      lock.lock();
      if (file->kind == PictureKind::Svg)
        for (const Size& size : Sizes(*file, need, scale))
          if (queue->queued.emplace(need.path, size.width, size.height).second)
            queue->jobs.push_back({need.path, file, size.width, size.height});
      --queue->running;
      return true;
    }
    Job job = std::move(queue->jobs.front());
    queue->jobs.pop_front();
    lock.unlock();
    if (!assets.HasPrepared(job.path, job.width, job.height)) {
      SDL_Surface* made = assets.rasters().Get(job.path, job.file->bytes, job.width, job.height, [&] {
        SDL_RWops* rw = SDL_RWFromConstMem(job.file->bytes.data(), static_cast<int>(job.file->bytes.size()));
        SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, job.width, job.height);
        SDL_RWclose(rw);
        return surface;
      });
      assets.KeepPrepared(job.path, job.width, job.height, made);
    }
    --queue->running;
    return true;
  });
}

int RasterAhead::pending() const {
  if (!_queue) return 0;
  std::lock_guard lock(_queue->lock);
  return static_cast<int>(_queue->needs.size() + _queue->jobs.size()) + _queue->running;
}

}  // namespace engine
