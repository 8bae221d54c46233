#include "engine/render/RasterAhead.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

#include "engine/render/SpriteAssets.h"
#include "engine/render/SvgBands.h"
#include "engine/render/TextureCache.h"

namespace engine {

struct RasterAhead::Job {
  std::string path;
  std::shared_ptr<const PictureFile> file;
  int width = 0;
  int height = 0;
  // Made in frames: the rows made so far, and what the last two bands cost.
  std::shared_ptr<SvgBands> bands = nullptr;
  int bandsMade = 0;
  int lastRows = 0, rowsBefore = 0;
  double lastSeconds = 0, secondsBefore = 0;
  // Then the size made, while it is kept in the cache.
  struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, FreeSurface> made = nullptr;
  std::unique_ptr<RasterCache::Keeping> keeping = nullptr;

  // A band costs about `fixed` (the shapes it crosses, flattened and sorted) plus `perRow` a row,
  // as the last two bands tell.
  void Cost(double* fixed, double* perRow) const {
    *perRow = lastRows == rowsBefore ? lastSeconds / lastRows : (lastSeconds - secondsBefore) / (lastRows - rowsBefore);
    *perRow = std::max(*perRow, 1e-9);
    *fixed = std::max(lastSeconds - *perRow * lastRows, 0.0);
  }
  // What a band of one row is expected to cost; 0 before two bands are made.
  double OneRowSeconds() const {
    if (bandsMade < 2) return 0;
    double fixed = 0, perRow = 0;
    Cost(&fixed, &perRow);
    return fixed + perRow;
  }
  // The rows of the next band: two, then twice as many (so the cost of a band and of a row can
  // be told apart), then as many as fit in `seconds`, at most twice the band before (rows lower
  // down may hold more).
  int NextRows(double seconds) const {
    if (bandsMade == 0) return 2;
    if (bandsMade == 1) return 2 * lastRows;
    double fixed = 0, perRow = 0;
    Cost(&fixed, &perRow);
    return std::min(static_cast<int>((seconds - fixed) / perRow), 2 * lastRows);
  }
};

struct RasterAhead::Queue {
  std::mutex lock;
  std::deque<std::pair<PictureNeed, float>> needs;       // with their pixels per point
  std::deque<std::pair<PictureNeed, float>> firstNeeds;  // made before the others
  std::deque<Job> jobs;
  size_t firstJobs = 0;  // the jobs at the front that first needs made
  std::set<std::tuple<std::string, int, int>> queued;
  bool active = false;  // a worker is taking jobs
  std::atomic<bool> stop{false};
  std::atomic<int> running{0};
  // Takes the next picture asked for off the needs and queues its sizes; false when none waits.
  // `held` is held on entry and on return (not while the file is read).
  bool QueueSizesOfNextNeed(SpriteAssets& assets, std::unique_lock<std::mutex>& held);
  // The front job is done with: off the queue.
  void PopJob() {
    jobs.pop_front();
    if (firstJobs > 0) --firstJobs;
  }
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
  const float smallest = std::max(pixels.x, pixels.y) * need.smallestShare;
  for (int step = top + 1; step >= top + 1 - RasterAhead::kStepsDown; --step) {
    const auto size = TextureCache::SvgRasterSize(file.nativeSize, step);
    if (std::max(size.width, size.height) < RasterAhead::kSmallestSide) break;
    if (!sizes.empty() && static_cast<float>(std::max(size.width, size.height)) < smallest) break;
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

void RasterAhead::Prepare(const std::vector<PictureNeed>& needs, float pixelsPerPoint, bool first) {
  if (!(pixelsPerPoint > 0) || needs.empty()) return;
  if (!_queue) _queue = std::make_shared<Queue>();
  {
    std::lock_guard lock(_queue->lock);
    for (const PictureNeed& need : needs)
      (first ? _queue->firstNeeds : _queue->needs).emplace_back(need, pixelsPerPoint);
    if (_queue->active || _inFrames) return;
    _queue->active = true;
  }
  Start();
}

bool RasterAhead::Queue::QueueSizesOfNextNeed(SpriteAssets& assets, std::unique_lock<std::mutex>& held) {
  const bool first = !firstNeeds.empty();
  auto& from = first ? firstNeeds : needs;
  if (from.empty()) return false;
  auto [need, scale] = std::move(from.front());
  from.pop_front();
  ++running;
  held.unlock();
  auto file = std::make_shared<const PictureFile>(SpriteAssets::ReadQuietly(assets.root(), need.path));
  held.lock();
  // A first need's sizes go ahead of the jobs queued, largest first: the screen is about to
  // draw them, and until the size it wants is made a larger one stands in for it.
  auto at = first ? jobs.begin() + static_cast<std::ptrdiff_t>(firstJobs) : jobs.end();
  std::vector<Size> sizes = file->kind == PictureKind::Svg ? Sizes(*file, need, scale) : std::vector<Size>();
  if (first) std::reverse(sizes.begin(), sizes.end());
  for (const Size& size : sizes)
    if (queued.emplace(need.path, size.width, size.height).second) {
      at = jobs.insert(at, {need.path, file, size.width, size.height}) + 1;
      if (first) ++firstJobs;
    }
  --running;
  return true;
}

// A step reads one picture file or makes one size of one picture; the worker ends when the
// queues are empty, and a later Prepare or Hurry starts another. The files are read here rather
// than in Prepare so the frame that asks does not wait for the disk.
void RasterAhead::Start() {
  _worker.Join();
  _worker = BackgroundTask::Stepwise([queue = _queue, &assets = _assets] {
    std::unique_lock lock(queue->lock);
    if (queue->stop || (queue->jobs.empty() && queue->needs.empty() && queue->firstNeeds.empty())) {
      queue->active = false;
      return false;
    }
    if ((!queue->firstNeeds.empty() || queue->jobs.empty()) && queue->QueueSizesOfNextNeed(assets, lock)) return true;
    ++queue->running;
    Job job = std::move(queue->jobs.front());
    queue->PopJob();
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

void RasterAhead::Work(double seconds) {
  if (!_inFrames || !_queue) return;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  bool first = true;
  for (auto now = Clock::now(); first || now < deadline; now = Clock::now()) {
    const double left = std::chrono::duration<double>(deadline - now).count();
    // A band never starts where not even its one row would fit.
    if (!first && !_queue->jobs.empty() && _queue->jobs.front().OneRowSeconds() > left) return;
    first = false;
    if (!StepInFrame(left)) return;
  }
}

// One piece: a picture's sizes queued, a size read from the cache or its document parsed, a
// band of a size's rows (as many as fit in `seconds` by what its bands so far cost), or a size
// made kept.
bool RasterAhead::StepInFrame(double seconds) {
  Queue& queue = *_queue;
  std::unique_lock lock(queue.lock);
  if ((!queue.firstNeeds.empty() || queue.jobs.empty()) && queue.QueueSizesOfNextNeed(_assets, lock)) return true;
  if (queue.jobs.empty()) return false;
  Job& job = queue.jobs.front();
  if (!job.bands) {
    if (_assets.HasPrepared(job.path, job.width, job.height)) {
      queue.PopJob();
    } else if (SDL_Surface* cached = _assets.rasters().Find(job.path, job.file->bytes, job.width, job.height)) {
      _assets.KeepPrepared(job.path, job.width, job.height, cached);
      queue.PopJob();
    } else {
      job.bands = std::make_shared<SvgBands>(job.file->bytes, job.width, job.height);
    }
    return true;
  }
  SvgBands& bands = *job.bands;
  if (!bands.done() && !bands.failed()) {
    const int rows = std::clamp(job.NextRows(seconds), 1, bands.rowsLeft());
    const auto started = std::chrono::steady_clock::now();
    bands.Next(rows);
    job.rowsBefore = std::exchange(job.lastRows, rows);
    job.secondsBefore = std::exchange(
        job.lastSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    ++job.bandsMade;
    return true;
  }
  // Made, or failed (its draw reports it). Made, it is kept in the cache a piece a step, then
  // handed over.
  if (!job.made) {
    job.made.reset(bands.Take());
    if (job.made)
      job.keeping = _assets.rasters().StartKeep(job.path, job.file->bytes, job.width, job.height, job.made.get());
    if (job.keeping) return true;
  }
  if (job.keeping && !job.keeping->Step(seconds)) return true;
  job.keeping.reset();
  if (job.made) _assets.KeepPrepared(job.path, job.width, job.height, job.made.release());
  queue.PopJob();
  return true;
}

void RasterAhead::Hurry(const std::string& path, const PictureFile& file, int width, int height) {
  if (file.kind != PictureKind::Svg) return;
  if (!_queue) _queue = std::make_shared<Queue>();
  {
    std::lock_guard lock(_queue->lock);
    auto& jobs = _queue->jobs;
    const auto queued = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) {
      return j.width == width && j.height == height && j.path == path;
    });
    if (queued != jobs.end()) {
      // Already waiting: to the front.
      Job job = std::move(*queued);
      if (static_cast<size_t>(queued - jobs.begin()) < _queue->firstJobs) --_queue->firstJobs;
      jobs.erase(queued);
      jobs.push_front(std::move(job));
    } else if (_queue->queued.emplace(path, width, height).second) {
      jobs.push_front({path, std::make_shared<const PictureFile>(file), width, height});
    } else {
      return;  // made, or being made
    }
    ++_queue->firstJobs;
    if (_queue->active || _inFrames) return;
    _queue->active = true;
  }
  Start();
}

int RasterAhead::pending() const {
  if (!_queue) return 0;
  std::lock_guard lock(_queue->lock);
  return static_cast<int>(_queue->needs.size() + _queue->firstNeeds.size() + _queue->jobs.size()) + _queue->running;
}

}  // namespace engine
