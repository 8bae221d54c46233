// Tweens: a value of a target object moved from where it is to an end value over a duration.
// Every factory returns a tween that is already running (see TweenManager.h for the timing),
// eased with kDefaultEase, owned by `target`: it stops silently when the target is destroyed
// (or queued for destruction), and keeps running while the target is inactive.
//
//   RotateBy(log, ShorterWay(step.z), step.time).SetEase(step.curve).OnComplete(next);
//   LocalMoveY(log, 0.1f, 0.05f).SetLoops(2, LoopType::Yoyo);
#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Curve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Object;

// Degrees. A turn strictly between -180 and 180 is kept; any other becomes the one of z - 360
// and z + 360 nearer to zero: -185 → 175, 190 → -170, 180 → -180, -180 → 180. Meant for turns
// within one and a half turns either way.
float ShorterWay(float deltaDegrees);

class Tween : public TweenHandle<Tween> {
 public:
  using TweenHandle::TweenHandle;

  Tween& SetEase(Ease ease);
  // The curve maps the elapsed fraction of a loop (0..1) to progress; values outside 0..1
  // overshoot. The end value is still written exactly when the tween completes.
  Tween& SetEase(const Curve& curve);
  // `loops` passes in all, -1 for ever. Yoyo plays every second pass backward, so
  // SetLoops(2, LoopType::Yoyo) goes there and back once. Set before the first frame.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
};

// Local rotation, degrees counter-clockwise: to an angle the shorter way, or by a turn as given.
Tween RotateTo(Object* target, float angleDegrees, float durationSeconds);
Tween RotateBy(Object* target, float deltaDegrees, float durationSeconds);
Tween LocalMove(Object* target, Vec3 localPosition, float durationSeconds);
Tween LocalMoveX(Object* target, float x, float durationSeconds);
Tween LocalMoveY(Object* target, float y, float durationSeconds);
// World position.
Tween Move(Object* target, Vec3 position, float durationSeconds);
// Local scale.
Tween Scale(Object* target, Vec3 scale, float durationSeconds);
Tween Scale(Object* target, float uniformScale, float durationSeconds);
Tween ScaleX(Object* target, float x, float durationSeconds);
// Any float, read once when the tween starts and written every frame. A null target makes a
// tween no object owns. The setter must stay valid for as long as the target lives.
Tween To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float endValue,
         float durationSeconds);
// Opacity of a sprite, image or group: the render and UI modules pass its alpha accessors.
Tween Fade(Object* target, std::function<float()> getAlpha, std::function<void(float)> setAlpha, float endAlpha,
           float durationSeconds);

// Kills every tween and sequence whose target is `target` (its children's are left running);
// with `complete` each jumps to its end and runs OnComplete. Returns how many were running.
int KillTweens(Object* target, bool complete = false);

}  // namespace engine
