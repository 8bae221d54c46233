// Owns every tween and sequence and plays them once per frame, at step 7, after timed routines.
//
// Timing: a tween's elapsed time is the game time since the frame it was created in. It first
// advances in the next frame, so a tween of d seconds created in frame f (in Update, a routine,
// a physics callback, a tween callback or between frames) completes in the first frame whose
// Time::time() is at least d later: 0.3 s at 60 fps completes in frame f + 18, the frame where a
// 0.3 s delayed call made in frame f runs (just before it, at step 6). On completion the end value
// is written exactly, then OnComplete runs once.
//
// Callbacks may create, kill and complete tweens (their own included) and destroy objects.
// Records are never removed while a callback runs; finished and killed ones are dropped at the
// end of Update.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Installed.h"
#include "engine/tween/TweenRecord.h"

namespace engine {

class TweenManager : public Installed<TweenManager> {
 public:
  TweenManager() = default;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Update(float deltaSeconds);
  // Drops every tween without completing it.
  void Clear();
  // Tweens and sequences still running, those played by a sequence included.
  size_t ActiveCount() const;

  // A new record, created in this frame. The reference stays valid until the record is dropped.
  TweenRecord& Add(TweenKind kind, Object* target);
  // The record with this id while it is kept (running, or finished this frame); else nullptr.
  TweenRecord* Find(uint64_t id);
  // Stops a running tween or sequence; with `complete` it jumps to its end first (end values,
  // remaining sequence callbacks, OnComplete). Returns false when it was not running.
  bool Kill(uint64_t id, bool complete);
  // Kills every tween and sequence whose target is `target` (not its children's). Returns how
  // many were running.
  int KillTweens(const Object* target, bool complete);

  // Sequence building, before the sequence starts.
  void AddToSequence(uint64_t sequenceId, uint64_t tweenId, std::optional<double> atSeconds, bool join);
  void AddCallback(uint64_t sequenceId, std::optional<double> atSeconds, std::function<void()> callback);
  void AddInterval(uint64_t sequenceId, double seconds);

 private:
  void PlayAll(float deltaSeconds);
  // Moves a record to `elapsedSeconds` since it began: writes values, fires callbacks and
  // finishes it at its end.
  void Goto(TweenRecord& record, double elapsedSeconds);
  void GotoTween(TweenRecord& tween, double elapsedSeconds);
  void GotoSequence(TweenRecord& sequence, double elapsedSeconds);
  // Advances one timeline item; returns false when the sequence stopped meanwhile.
  bool PlayItem(TweenRecord& sequence, size_t index, double activeSeconds);
  void Finish(TweenRecord& record);
  void Complete(TweenRecord& record);
  // Stops a record, and the tweens its sequence plays, without callbacks.
  void Drop(TweenRecord& record);
  TweenRecord* EditableSequence(uint64_t sequenceId);
  void Insert(TweenRecord& sequence, SequenceItem item);

  // In creation order, so ids are sorted. Records sit in their own cells so callbacks that add
  // records never move the one being played.
  std::vector<std::unique_ptr<TweenRecord>> _records;
  int _playing = 0;  // depth of Update and Kill calls on the stack
  // Process-wide, so a handle from an earlier engine never finds a record of a later one.
  static inline uint64_t _nextId = 1;
};

}  // namespace engine
