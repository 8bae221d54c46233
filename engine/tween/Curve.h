// A keyframe curve: values at times joined by cubic Hermite segments. As a tween's easing it
// maps the elapsed fraction (0..1) to progress, and may overshoot 0..1.
#pragma once
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at this key, value per unit of time
  float outTangent = 0;  // slope leaving this key
};

class Curve {
 public:
  Curve() = default;
  // Keys are kept sorted by time; keys with equal times keep their given order.
  explicit Curve(std::vector<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static Curve Linear(float timeStart = 0, float valueStart = 0, float timeEnd = 1, float valueEnd = 1);
  // Flat at both ends, smooth in between.
  static Curve EaseInOut(float timeStart = 0, float valueStart = 0, float timeEnd = 1, float valueEnd = 1);

  // Before the first key the first value, after the last key the last value; no keys: 0.
  // A segment whose left out-tangent or right in-tangent is infinite holds its left value.
  float Evaluate(float time) const;

  void AddKey(Keyframe key);
  const std::vector<Keyframe>& keys() const { return _keys; }
  bool empty() const { return _keys.empty(); }

 private:
  std::vector<Keyframe> _keys;
};

}  // namespace engine
