// A bot with a human's hand, for the difficulty report. It sees what a player sees (the log's
// angle and the knives in it) but late: what it acts on is the log as it was one reaction time
// ago, run forward at the speed it had then, so a log that changes speed or turns back fools it
// as it fools a player. It taps a moment after it decides, off by a timing jitter.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "game/run/ScreenHand.h"

namespace bench {

struct Skill {
  std::string name;
  float reactionMedianSeconds;  // median time from seeing to acting
  float reactionSpread;         // log-normal sigma of the reaction time
  float jitterSeconds;          // standard deviation of the tap's timing error
};

// What one run of the play scene came to: throws per cleared stage, and where it ended.
struct RunRecord {
  std::vector<int> throwsPerStage;      // [i]: throws it took to clear stage i + 1
  std::vector<double> secondsPerStage;  // [i]: game seconds from stage i + 1's start to its clear
  int lastStage = 0;                    // the stage the run ended on (not cleared), or the cap
};

class HumanPlayer : public engine::Component {
 public:
  Skill skill;
  int stageCap = 60;  // a run that clears this stage ends there
  std::vector<RunRecord>* records = nullptr;
  engine::Rng* rng = nullptr;

  // Degrees of rim a player wants between the landing point and a knife; lowered as the wait
  // grows, as a player's patience runs out.
  float clearanceDegrees = 22;
  float tightClearanceDegrees = 12;
  float patienceSeconds = 3;
  float lastResortSeconds = 8;
  // Time a player plans ahead of the tap, and the least time between two taps.
  float leadSeconds = 0.12f;
  float minIntervalSeconds = 0.25f;

  // The report measures the logs alone, so the continue offer is turned down.
  HumanPlayer() { _hand.takeContinueOffer = false; }
  void Update() override;

 private:
  struct Sample {
    double time;
    float angle;
  };
  void TrackRun();
  float ReactionSeconds();
  float PerceivedAngleAt(double when, double seen) const;

  std::deque<Sample> _seen;
  const void* _log = nullptr;
  game::ScreenHand _hand;
  double _lastThrow = -1;
  double _waitingSince = -1;
  double _tapAt = -1;
  float _reaction = 0.25f;
  mutable float _perceivedSpeed = 0;  // degrees per second, as last judged
  int _stage = 0;
  int _throws = 0;
  double _stageSince = 0;
  bool _runOpen = false;
  RunRecord _run;
};

}  // namespace bench
