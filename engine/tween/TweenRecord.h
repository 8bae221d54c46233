// One tween or sequence as the manager keeps it. Game code holds Tween and Sequence handles
// instead; a record lives until the end of the frame in which it finished or was killed.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Curve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

// Seconds. Sums of fixed steps land a hair off the durations they add up to.
constexpr double kTweenTimeEpsilon = 1e-6;

// What a tween writes.
enum class TweenKind : uint8_t {
  LocalRotation,
  LocalPosition,
  LocalPositionX,
  LocalPositionY,
  Position,  // world position
  LocalScale,
  LocalScaleX,
  Float,  // through a getter and setter
  Sequence,
};

// A tween or a callback placed on a sequence's timeline.
struct SequenceItem {
  double atSeconds = 0;
  uint64_t tweenId = 0;  // 0 for a callback
  std::function<void()> callback;
  bool done = false;
};

struct TweenRecord {
  // Read every frame; kept together at the front.
  uint64_t id = 0;
  uint64_t sequenceId = 0;  // the sequence that plays this tween; 0 when the manager plays it
  uint64_t createdFrame = 0;
  double elapsedSeconds = 0;  // delay included
  float durationSeconds = 0;
  float delaySeconds = 0;
  int loops = 1;  // -1: forever
  TweenKind kind = TweenKind::Float;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  bool alive = true;
  bool started = false;  // start values captured
  bool hasTarget = false;
  bool relative = false;    // endValue is an offset from the start value
  bool shorterWay = false;  // a rotation to endValue turns by at most half a turn
  Vec3 from, to;            // fixed when the tween starts
  Ref<Object> target;
  std::optional<Curve> curve;
  std::function<void(float)> setter;
  std::function<void()> onUpdate;

  Vec3 endValue;  // as asked for; float tweens use x
  std::function<float()> getter;
  std::function<void()> onComplete;

  // Sequences: items sorted by time, the end of the timeline, and where Join places a tween.
  std::vector<SequenceItem> items;
  double timelineSeconds = 0;
  double lastStartSeconds = 0;

  bool IsSequence() const { return kind == TweenKind::Sequence; }
  // Delay plus every loop (sequences: delay plus timeline); negative when it loops forever.
  double TotalSeconds() const;
  // The target was given and is destroyed, or it or an ancestor is queued for destruction.
  bool TargetGone() const;
  // Reads the start value from the target and fixes the end value.
  void Start();
  // Writes the value at `activeSeconds` after the delay, within the loops.
  void ApplyAt(double activeSeconds);
  // Writes the exact value the last loop ends on.
  void ApplyEnd();

 private:
  Vec3 Read() const;
  void Write(Vec3 value);
};

}  // namespace engine
