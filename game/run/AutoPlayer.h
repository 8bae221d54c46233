// A bot for demos, soak runs and benchmarks: throws the ready knife only when it will reach
// free wood. It predicts the log's angle when the knife arrives from the running rotation step
// and the flight time, and checks that slot against the knives already in the log.
#pragma once
#include "engine/core/Component.h"

namespace game {

class Circle;

class AutoPlayer : public engine::Component {
 public:
  // Gap, in degrees of the rim, kept between the landing point and a knife in the log. When
  // no such landing comes for a while (a log that swings to and fro over its knives), the bot
  // settles for the smallest gap that still clears a knife's handle.
  float clearanceDegrees = 14;
  float tightClearanceDegrees = 8;
  float patienceSeconds = 4;
  // Least time between two throws, so the bot plays at a human pace.
  float minIntervalSeconds = 0.22f;

  void Update() override;
  // True when a knife thrown now lands on free wood.
  bool LandingIsFree(const Circle& log, float flightSeconds, float clearance) const;

 private:
  double _lastThrow = -1;
  double _waitingSince = -1;
};

}  // namespace game
