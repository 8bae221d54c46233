// What tweens and sequences share: a light handle by id, with fluent settings. A handle outlives
// its tween safely: once the tween has finished or was killed, every call does nothing.
#pragma once
#include <cstdint>
#include <functional>

namespace engine {

struct TweenRecord;

// Restart plays every loop forward; Yoyo plays every second loop backward.
enum class LoopType { Restart, Yoyo };

template <class Self>
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t id) : _id(id) {}

  // Waits this long before starting. Takes effect only before the first frame it plays in, and
  // before it is added to a sequence.
  Self& SetDelay(float seconds);
  // Runs once, right after the end value is written. Not run when killed or when the target is
  // destroyed first.
  Self& OnComplete(std::function<void()> callback);
  // Runs after each frame's values are written.
  Self& OnUpdate(std::function<void()> callback);

  // Stops it where it is; with `complete` it jumps to its end and runs OnComplete first. A
  // sequence completes its remaining tweens and callbacks in timeline order.
  void Kill(bool complete = false);
  // Running, waiting for its delay, or not yet started.
  bool IsActive() const;
  uint64_t Id() const { return _id; }

 protected:
  TweenRecord* Record() const;
  // The record while it can still be configured: alive and not yet played.
  TweenRecord* Unplayed(const char* setting) const;
  Self& self() { return static_cast<Self&>(*this); }

  uint64_t _id = 0;
};

}  // namespace engine
