// A bot for demos, soak runs and benchmarks: throws the ready knife only when it will reach
// free wood. It predicts the log's angle when the knife arrives from the running rotation step
// and the flight time, and checks that slot against the knives already in the log. On the end
// screens it acts as a player would after a short look: it takes the continue offer, restarts
// from the game-over view, presses continue after a boss and closes the power-ups window.
#pragma once
#include "engine/core/Component.h"
#include "game/run/ScreenHand.h"

namespace game {

class Circle;
class Knife;

class AutoPlayer : public engine::Component {
 public:
  // Gap, in degrees of the rim, kept between the landing point and a knife in the log. When
  // no such landing comes for a while (a log that swings to and fro over its knives), the bot
  // throws at the widest gap it has seen while waiting, if that still clears a knife's handle.
  float clearanceDegrees = 20;
  float tightClearanceDegrees = 12;
  float patienceSeconds = 4;
  // A log can keep every free stretch of rim away from the landing point; then the bot takes
  // the widest gap it saw (if a knife's handle still fits), and in the end throws anyway, so a
  // soak run never stalls.
  float handleDegrees = 7;
  float lastResortSeconds = 10;
  float giveUpSeconds = 20;
  // Least time between two throws, so the bot plays at a human pace.
  float minIntervalSeconds = 0.22f;
  // How long the bot looks at a screen before it presses a button on it.
  float readSeconds = 1.0f;
  // After a game over: home (where the home bot takes the gift and plays again) or restart.
  bool goHomeAfterGameOver = false;
  // Chance that a throw is made at once, without looking (soak runs that must lose now and then).
  float missChance = 0;

  void Update() override;
  // Degrees of rim between where a knife thrown now lands and the nearest knife in the log.
  float LandingGap(const Circle& log, float flightSeconds) const;
  // Degrees of rim between where a knife lands when the log stands at `logAngle` and the
  // nearest knife in the log.
  static float GapToKnives(const Circle& log, float logAngle);
  // Seconds a knife thrown now takes to reach the log's rim.
  static float FlightSeconds(const Knife& knife, const Circle& log);

 private:
  ScreenHand _hand;
  double _lastThrow = -1;
  double _waitingSince = -1;
  float _widestGap = 0;
};

}  // namespace game
