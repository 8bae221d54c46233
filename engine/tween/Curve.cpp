/*
 * Keys are held sorted by time from construction on, and Evaluate relies on that order to find the
 * segment around a time by binary search.
 */
#include "engine/tween/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

Curve::Curve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
  std::stable_sort(_keys.begin(), _keys.end(), EarlierKey);
}

Curve Curve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  const float span = timeEnd - timeStart;
  const float slope = span != 0 ? (valueEnd - valueStart) / span : 0.0f;
  return Curve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

Curve Curve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return Curve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

// upper_bound puts a key after existing ones with the same time, matching the constructor's stable
// sort.
void Curve::AddKey(Keyframe key) { _keys.insert(std::upper_bound(_keys.begin(), _keys.end(), key, EarlierKey), key); }

float Curve::Evaluate(float time) const {
  if (_keys.empty()) return 0;
  if (time <= _keys.front().time) return _keys.front().value;
  if (time >= _keys.back().time) return _keys.back().value;
  // A time between the first and last key gives k0.time <= time < k1.time, so span is above zero
  // even where keys share a time.
  const auto right = std::upper_bound(_keys.begin(), _keys.end(), Keyframe{time}, EarlierKey);
  const Keyframe& k1 = *right;
  const Keyframe& k0 = *(right - 1);
  const float span = k1.time - k0.time;
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  const float s = (time - k0.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  // Cubic Hermite weights. With the default EaseInOut at 0.25 the tangent terms vanish and h01 =
  // 0.1875 - 0.03125 = 0.15625.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

}  // namespace engine
