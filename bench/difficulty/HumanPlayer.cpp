#include "bench/difficulty/HumanPlayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/knife/Knife.h"
#include "game/level/Circle.h"
#include "game/run/AutoPlayer.h"
#include "game/run/GamePlayManager.h"

namespace bench {

namespace {

// Signed turn from `from` to `to`, the shorter way.
float Turn(float from, float to) {
  const float d = engine::Repeat360(to - from);
  return d > 180 ? d - 360 : d;
}

double Normal(engine::Rng& rng) {
  const double u = std::max(rng.NextDouble(), 1e-12);
  const double v = rng.NextDouble();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

// How long a stage's history is kept: longer than any reaction time plus the speed window.
constexpr double kHistorySeconds = 1.5;
// The window over which a player judges the log's speed.
constexpr double kSpeedWindowSeconds = 0.034;

}  // namespace

float HumanPlayer::ReactionSeconds() {
  const double r = static_cast<double>(skill.reactionMedianSeconds) *
                   std::exp(static_cast<double>(skill.reactionSpread) * Normal(*rng));
  return static_cast<float>(std::clamp(r, 0.1, 1.0));
}

// The angle at `when` as a player who saw the log at `seen` expects it: the angle then, run
// forward at the speed it had then.
float HumanPlayer::PerceivedAngleAt(double when, double seen) const {
  const auto at = [this](double t) {
    const Sample* best = &_seen.front();
    for (const Sample& s : _seen)
      if (s.time <= t) best = &s;
    return *best;
  };
  const Sample now = at(seen);
  const Sample before = at(seen - kSpeedWindowSeconds);
  const double span = now.time - before.time;
  const double speed = span > 0 ? static_cast<double>(Turn(before.angle, now.angle)) / span : 0.0;
  _perceivedSpeed = static_cast<float>(speed);
  return engine::Repeat360(now.angle + static_cast<float>(speed * (when - now.time)));
}

// Counts throws per stage and closes the run at its game over or at the cap.
void HumanPlayer::TrackRun() {
  const int stage = game::GameManager::Stage();
  if (!_runOpen) {
    if (game::GameManager::isGameOver) return;
    _runOpen = true;
    _run = {};
    _stage = stage;
    _throws = 0;
    _stageSince = engine::Time::timeAsDouble();
  }
  if (stage == _stage + 1) {
    _run.throwsPerStage.push_back(_throws);
    _run.secondsPerStage.push_back(engine::Time::timeAsDouble() - _stageSince);
    _stage = stage;
    _throws = 0;
    _stageSince = engine::Time::timeAsDouble();
  }
  const bool capped = static_cast<int>(_run.throwsPerStage.size()) >= stageCap;
  if (game::GameManager::isGameOver || capped) {
    _run.lastStage = capped ? stageCap : _stage;
    records->push_back(_run);
    _runOpen = false;
    if (capped) game::GamePlayManager::instance->RestartGame();
  }
}

void HumanPlayer::Update() {
  game::GamePlayManager* gm = game::GamePlayManager::instance.get();
  if (!gm) return;
  TrackRun();
  if (_hand.Act()) return;
  if (game::GameManager::isGameOver || !gm->currentKnife || !gm->currentCircle) return;
  const game::Circle& log = *gm->currentCircle;
  const double now = engine::Time::timeAsDouble();
  if (&log != _log) {
    _log = &log;
    _seen.clear();
  }
  _seen.push_back({now, log.PredictAngle(0)});
  while (_seen.size() > 2 && _seen.front().time < now - kHistorySeconds) _seen.pop_front();

  game::Knife& knife = *gm->currentKnife;
  if (knife.isFire || std::fabs(knife.gameObject().localPosition.y) > 1e-3f || log.shattering()) {
    _tapAt = -1;
    return;
  }
  if (_tapAt >= 0) {
    if (now < _tapAt) return;
    _tapAt = -1;
    _lastThrow = now;
    _waitingSince = -1;
    ++_throws;
    gm->Throw();
    return;
  }
  if (now - _lastThrow < static_cast<double>(minIntervalSeconds)) return;
  if (_waitingSince < 0) {
    _waitingSince = now;
    _reaction = ReactionSeconds();
  }
  // A player has to have watched the log for a reaction time before acting on it.
  if (now - _waitingSince < static_cast<double>(_reaction)) return;

  const float flight = game::AutoPlayer::FlightSeconds(knife, log);

  const double arrival = now + static_cast<double>(leadSeconds + flight);
  const float gap = game::AutoPlayer::GapToKnives(log, PerceivedAngleAt(arrival, now - static_cast<double>(_reaction)));
  const double waited = now - _waitingSince;
  const float wanted = waited > static_cast<double>(lastResortSeconds) ? 0.0f
                       : waited > static_cast<double>(patienceSeconds) ? tightClearanceDegrees
                                                                       : clearanceDegrees;
  // A player wants more room the faster the log turns: the rim moves under their timing error.
  const float risk = std::fabs(_perceivedSpeed) * skill.jitterSeconds;
  if (gap < wanted + (waited > static_cast<double>(lastResortSeconds) ? 0.0f : risk)) return;
  const double error = static_cast<double>(skill.jitterSeconds) * Normal(*rng);
  _tapAt = std::max(now, now + static_cast<double>(leadSeconds) + error);
}

}  // namespace bench
