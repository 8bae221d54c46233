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
  const PictureFile* file = nullptr;  // SpriteAssets never drops a loaded file
  int width = 0;
  int height = 0;
};

struct RasterAhead::Queue {
  std::mutex lock;
  std::deque<Job> jobs;
  std::set<std::tuple<std::string, int, int>> queued;
  bool active = false;  // a worker is taking jobs
  std::atomic<bool> stop{false};
  std::atomic<int> running{0};
};

RasterAhead::~RasterAhead() {
  if (_queue) _queue->stop = true;
  _worker.Join();
}

void RasterAhead::Prepare(const std::vector<PictureNeed>& needs, float pixelsPerPoint) {
  if (!(pixelsPerPoint > 0)) return;
  if (!_queue) _queue = std::make_shared<Queue>();
  std::vector<Job> jobs;
  for (const PictureNeed& need : needs) {
    const PictureFile& file = _assets.Get(need.path);
    if (file.kind != PictureKind::Svg) continue;
    int top = 0;
    const Vec2 pixels = need.largestPoints * pixelsPerPoint;
    TextureCache::BucketScale(std::max(pixels.x / file.nativeSize.x, pixels.y / file.nativeSize.y), &top);
    std::vector<Job> sizes;
    for (int step = top + 1; step >= top + 1 - kStepsDown; --step) {
      const auto size = TextureCache::SvgRasterSize(file.nativeSize, step);
      if (std::max(size.width, size.height) < kSmallestSide) break;
      if (!sizes.empty() && sizes.back().width == size.width && sizes.back().height == size.height) continue;
      sizes.push_back({need.path, &file, size.width, size.height});
    }
    jobs.insert(jobs.end(), sizes.rbegin(), sizes.rend());
  }
  {
    std::lock_guard lock(_queue->lock);
    for (Job& job : jobs)
      if (_queue->queued.emplace(job.path, job.width, job.height).second) _queue->jobs.push_back(std::move(job));
    if (_queue->active || _queue->jobs.empty()) return;
    _queue->active = true;
  }
  // One picture a step; the worker ends when the queue is empty, and a later Prepare starts
  // another.
  _worker.Join();
  _worker = BackgroundTask::Stepwise([queue = _queue, &assets = _assets] {
    Job job;
    {
      std::lock_guard lock(queue->lock);
      if (queue->stop || queue->jobs.empty()) {
        queue->active = false;
        return false;
      }
      job = std::move(queue->jobs.front());
      queue->jobs.pop_front();
      ++queue->running;
    }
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
  return static_cast<int>(_queue->jobs.size()) + _queue->running;
}

}  // namespace engine
