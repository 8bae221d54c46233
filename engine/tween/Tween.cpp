/*
 * Turns each factory call into a record in the current TweenManager and returns a handle that
 * holds only its id. The factories differ in the kind they ask for and in where they put the end
 * value; all of them pass through NewRecord, which refuses or repairs bad requests. Nothing is
 * read from the target here, since the start value is captured when the record starts to play.
 * Settings chained on the handle change that same record.
 */
#include "engine/tween/Tween.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenManager.h"

namespace engine {

// Shifts by a single full turn at most, so 600 gives 240. A caller with larger turns reduces them
// first, as TweenRecord::Start does with fmod.
float ShorterWay(float deltaDegrees) {
  if (deltaDegrees > -180 && deltaDegrees < 180) return deltaDegrees;
  const float down = deltaDegrees - 360, up = deltaDegrees + 360;
  return std::fabs(down) < std::fabs(up) ? down : up;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenRecord* r = Record()) {
    r->ease = ease;
    // ApplyAt prefers a curve to the ease, so a curve set earlier has to go for this ease to
    // count.
    r->curve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(const Curve& curve) {
  if (TweenRecord* r = Record()) r->curve = curve;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenRecord* r = Unplayed("the loop count")) {
    // The stored count is -1 or at least 1: -5 becomes -1 and 0 becomes 1. TotalSeconds reads a
    // negative count as endless.
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
  }
  return *this;
}

namespace {

TweenRecord* NewRecord(TweenKind kind, Object* target, Vec3 endValue, float durationSeconds) {
  TweenManager* manager = TweenManager::Current();
  if (!manager) {
    spdlog::error("A tween was asked for with no engine running; ignored");
    return nullptr;
  }
  // Only Float tweens can do without a target, because the other kinds read and write through its
  // pointer.
  if (!target && kind != TweenKind::Float) {
    spdlog::error("A transform tween was asked for without a target object; ignored");
    return nullptr;
  }
  // Written as a negation so that NaN is caught too; `durationSeconds < 0` would let it through.
  if (!(durationSeconds >= 0)) {
    spdlog::warn("A tween was asked for with duration {}; it completes at once", durationSeconds);
    durationSeconds = 0;
  }
  TweenRecord& r = manager->Add(kind, target);
  r.endValue = endValue;
  r.durationSeconds = durationSeconds;
  return &r;
}

// A refused request gives a handle with id 0, on which chained settings do nothing, so callers
// need no check.
Tween HandleOf(const TweenRecord* r) { return r ? Tween(r->id) : Tween(); }

Tween Make(TweenKind kind, Object* target, Vec3 endValue, float durationSeconds) {
  return HandleOf(NewRecord(kind, target, endValue, durationSeconds));
}

Tween MakeRotation(Object* target, float degrees, float durationSeconds, bool relative) {
  TweenRecord* r = NewRecord(TweenKind::LocalRotation, target, {degrees, 0, 0}, durationSeconds);
  if (r) {
    r->relative = relative;
    // Only an absolute angle may be redirected. A relative turn keeps its size and sign, so
    // RotateBy with 720 spins twice.
    r->shorterWay = !relative;
  }
  return HandleOf(r);
}

}  // namespace

Tween RotateTo(Object* target, float angleDegrees, float durationSeconds) {
  return MakeRotation(target, angleDegrees, durationSeconds, false);
}

Tween RotateBy(Object* target, float deltaDegrees, float durationSeconds) {
  return MakeRotation(target, deltaDegrees, durationSeconds, true);
}

Tween LocalMove(Object* target, Vec3 localPosition, float durationSeconds) {
  return Make(TweenKind::LocalPosition, target, localPosition, durationSeconds);
}

Tween LocalMoveX(Object* target, float x, float durationSeconds) {
  return Make(TweenKind::LocalPositionX, target, {x, 0, 0}, durationSeconds);
}

Tween LocalMoveY(Object* target, float y, float durationSeconds) {
  // The value sits in the axis it belongs to; TweenRecord::Start replaces the zeros with the
  // target's own coordinates.
  return Make(TweenKind::LocalPositionY, target, {0, y, 0}, durationSeconds);
}

Tween Move(Object* target, Vec3 position, float durationSeconds) {
  return Make(TweenKind::Position, target, position, durationSeconds);
}

Tween Scale(Object* target, Vec3 scale, float durationSeconds) {
  return Make(TweenKind::LocalScale, target, scale, durationSeconds);
}

Tween Scale(Object* target, float uniformScale, float durationSeconds) {
  return Scale(target, {uniformScale, uniformScale, uniformScale}, durationSeconds);
}

Tween ScaleX(Object* target, float x, float durationSeconds) {
  return Make(TweenKind::LocalScaleX, target, {x, 0, 0}, durationSeconds);
}

Tween To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float endValue,
         float durationSeconds) {
  TweenRecord* r = NewRecord(TweenKind::Float, target, {endValue, 0, 0}, durationSeconds);
  if (r) {
    r->getter = std::move(getter);
    r->setter = std::move(setter);
  }
  return HandleOf(r);
}

Tween Fade(Object* target, std::function<float()> getAlpha, std::function<void(float)> setAlpha, float endAlpha,
           float durationSeconds) {
  return To(target, std::move(getAlpha), std::move(setAlpha), endAlpha, durationSeconds);
}

int KillTweens(Object* target, bool complete) {
  TweenManager* manager = TweenManager::Current();
  return manager ? manager->KillTweens(target, complete) : 0;
}

}  // namespace engine
