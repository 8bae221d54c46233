// Pictures rasterised ahead of their first draw: the sizes a picture will be drawn at are made
// a step at a time (on a worker where there are threads; where there are not, in each frame's
// share of time, a band of rows at a time for a picture larger than that) and handed to the
// texture caches through SpriteAssets, so no frame waits for the rasteriser.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/BackgroundTask.h"
#include "engine/render/SpriteAssets.h"

namespace engine {

// A picture the game will draw, at the largest size it is drawn at, in logical points.
struct PictureNeed {
  std::string path;
  Vec2 largestPoints;
  // False for a picture drawn at one size only (a background): only that size is made.
  bool grows = true;
  // A growing picture's sizes below this share of its largest are left out (one that scales in
  // from a fifth of its size: 0.2).
  float smallestShare = 0;
};

class RasterAhead {
 public:
  // Pictures smaller than this many pixels a side are left to their first draw.
  static constexpr int kSmallestSide = 4;
  // Size buckets made below the largest (down to kSmallestSide): enough for a picture that
  // grows in from nothing or a particle that shrinks away.
  static constexpr int kStepsDown = 20;

  // `inFrames`: no worker; the queue is made by Work() calls from the frames.
  explicit RasterAhead(SpriteAssets& assets, bool inFrames = false) : _assets(assets), _inFrames(inFrames) {}
  // Calls off the steps still to come and waits for the one being made.
  ~RasterAhead();
  RasterAhead(const RasterAhead&) = delete;
  RasterAhead& operator=(const RasterAhead&) = delete;

  // Queues every size bucket of each SVG in `needs` from one above its largest size (at
  // `pixelsPerPoint`) down to kSmallestSide, smallest first, each picture in the order given.
  // Sizes already made or queued are skipped; missing or damaged pictures are left to their
  // draw, which reports them. Main thread; cheap (the files are read by the worker).
  // With `first`, they are made before anything queued earlier: what the screen is about to
  // draw (a log scaling in).
  void Prepare(const std::vector<PictureNeed>& needs, float pixelsPerPoint, bool first = false);
  // Makes that size of `file` (an SVG at `path`) before anything else still queued, unless it
  // is made or being made. Main thread.
  void Hurry(const std::string& path, const PictureFile& file, int width, int height);
  struct Size {
    int width = 0;
    int height = 0;
  };
  // In frames: makes what is queued for `seconds`, in pieces, at least one of them. Main thread.
  void Work(double seconds);
  bool inFrames() const { return _inFrames; }
  // Steps still queued or running.
  int pending() const;

 private:
  struct Job;
  struct Queue;
  // Starts a worker on the queues (none runs).
  void Start();
  // One piece of Work, made to fit `seconds` where it can; false when nothing is queued.
  bool StepInFrame(double seconds);
  SpriteAssets& _assets;
  bool _inFrames;
  std::shared_ptr<Queue> _queue;
  BackgroundTask _worker;
};

}  // namespace engine
