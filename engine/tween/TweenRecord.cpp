/*
 * Works out how long a record lasts and which value belongs to a given time, and moves values
 * between the record and its target. Start has to run before ApplyAt or ApplyEnd, which work
 * between the `from` and `to` it fixes. Read and Write pick the property by `kind`; apart from
 * Float tweens they use the target unchecked, so the manager tests TargetGone first.
 */
#include "engine/tween/TweenRecord.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/Tween.h"

namespace engine {

double TweenRecord::TotalSeconds() const {
  if (IsSequence()) return static_cast<double>(delaySeconds) + timelineSeconds;
  if (loops < 0) return -1;
  // The delay counts once, not per loop: delay 0.5, duration 0.2 and 2 loops give 0.9.
  return static_cast<double>(delaySeconds) + static_cast<double>(durationSeconds) * loops;
}

bool TweenRecord::TargetGone() const {
  if (!hasTarget) return false;
  if (!target) return true;
  // Children go with a parent queued for destruction, so they count as gone already.
  for (const Object* o = target.get(); o; o = o->parent())
    if (o->IsDestroyQueued()) return true;
  return false;
}

Vec3 TweenRecord::Read() const {
  Object* o = target.get();
  switch (kind) {
    case TweenKind::LocalRotation:
      return {o->localRotation, 0, 0};
    case TweenKind::LocalPosition:
    case TweenKind::LocalPositionX:
    case TweenKind::LocalPositionY:
      return o->localPosition;
    case TweenKind::Position:
      return o->position();
    case TweenKind::LocalScale:
    case TweenKind::LocalScaleX:
      return o->localScale;
    case TweenKind::Float:
      return {getter ? getter() : 0.0f, 0, 0};
    case TweenKind::Sequence:
      break;
  }
  return {};
}

void TweenRecord::Write(Vec3 v) {
  Object* o = target.get();
  switch (kind) {
    case TweenKind::LocalRotation:
      o->localRotation = v.x;
      break;
    case TweenKind::LocalPosition:
      o->localPosition = v;
      break;
    case TweenKind::LocalPositionX:
      o->localPosition.x = v.x;
      break;
    case TweenKind::LocalPositionY:
      o->localPosition.y = v.y;
      break;
    case TweenKind::Position:
      o->position(v);
      break;
    case TweenKind::LocalScale:
      o->localScale = v;
      break;
    case TweenKind::LocalScaleX:
      o->localScale.x = v.x;
      break;
    case TweenKind::Float:
      if (setter) setter(v.x);
      break;
    case TweenKind::Sequence:
      break;
  }
}

void TweenRecord::Start() {
  started = true;
  from = Read();
  to = relative ? from + endValue : endValue;
  // Single-axis tweens keep the other axes where they are when written.
  if (kind == TweenKind::LocalPositionX || kind == TweenKind::LocalScaleX) to = {to.x, from.y, from.z};
  if (kind == TweenKind::LocalPositionY) to = {from.x, to.y, from.z};
  // From 350 to 10 the difference is -340, which ShorterWay makes 20, so the tween ends at 370,
  // the same direction as 10. The fmod brings the difference within one turn, the range ShorterWay
  // can handle.
  if (kind == TweenKind::LocalRotation && shorterWay)
    to.x = from.x + ShorterWay(std::fmod(endValue.x - from.x, 360.0f));
}

void TweenRecord::ApplyAt(double activeSeconds) {
  const double duration = static_cast<double>(durationSeconds);
  const double perSecond = 1.0 / duration;
  double local = activeSeconds;
  int64_t loop = 0;
  if (activeSeconds + kTweenTimeEpsilon >= duration) {
    loop = static_cast<int64_t>((activeSeconds + kTweenTimeEpsilon) * perSecond);
    // Holds time at or past the end in the last loop instead of opening another one.
    if (loops > 0) loop = std::min<int64_t>(loop, loops - 1);
    local = activeSeconds - static_cast<double>(loop) * duration;
  }
  // The epsilon can open a loop a hair early and leave `local` slightly negative; the clamp makes
  // that 0.
  float t = static_cast<float>(std::clamp(local * perSecond, 0.0, 1.0));
  if (loopType == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
  const float progress = curve ? curve->Evaluate(t) : EaseValue(ease, t);
  Write(from + (to - from) * progress);
}

void TweenRecord::ApplyEnd() {
  // 2 Yoyo loops end back at `from`, 3 end at `to`. An endless tween that is completed goes to
  // `to`.
  const bool endsBackward = loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0;
  Write(endsBackward ? from : to);
}

}  // namespace engine
