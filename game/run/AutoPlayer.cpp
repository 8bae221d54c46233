#include "game/run/AutoPlayer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/knife/Knife.h"
#include "game/level/Circle.h"
#include "game/run/GamePlayManager.h"

namespace game {

namespace {

// Rim slot angle of a point in the log's own coordinates (0 right, 90 below, 270 above).
float SlotAngle(engine::Vec3 local) { return engine::Repeat360(-std::atan2(local.y, local.x) * engine::kRadToDeg); }

// The shorter way round the rim, from 0 to 180: for 350 and 10 the difference is 340, so the
// result is 20.
float Gap(float a, float b) {
  const float d = std::fabs(engine::Repeat360(a - b));
  return d > 180 ? 360 - d : d;
}

}  // namespace

float AutoPlayer::GapToKnives(const Circle& log, float logAngle) {
  // A knife lands at the bottom of the log; on the rim that is the slot 90 + the log's angle.
  const float landing = engine::Repeat360(90.0f + logAngle);
  // Knives stay where they stuck, so each child's slot is worked out again only when the child
  // at that place in the list, or its position, is not the one it was made for.
  struct Slot {
    const engine::Object* child = nullptr;
    uint32_t x = 0, y = 0;  // its local position, bit for bit
    float degrees = 0;
  };
  thread_local std::vector<Slot> slots;
  const auto& children = log.gameObject().children();
  if (slots.size() < children.size()) slots.resize(children.size());
  float gap = 180;
  for (size_t i = 0; i < children.size(); ++i) {
    const engine::Object* child = children[i];
    if (child->tag != "Knife") continue;
    Slot& slot = slots[i];
    const auto x = std::bit_cast<uint32_t>(child->localPosition.x), y = std::bit_cast<uint32_t>(child->localPosition.y);
    if (slot.child != child || slot.x != x || slot.y != y) slot = {child, x, y, SlotAngle(child->localPosition)};
    gap = std::min(gap, Gap(slot.degrees, landing));
  }
  return gap;
}

float AutoPlayer::FlightSeconds(const Knife& knife, const Circle& log) {
  const engine::Vec3 from = knife.gameObject().position();
  const engine::Vec3 to = log.gameObject().position();
  const float radius = log.Radius() * log.gameObject().lossyScale().x;
  const auto* picture = knife.gameObject().GetComponent<engine::SpriteRenderer>();
  const float halfHeight = picture ? picture->bounds().h / 2 : 0.0f;
  const float distance = (to.y - radius) - (from.y + halfHeight);
  return knife.speed > 0 ? std::max(0.0f, distance) / knife.speed : 0;
}

float AutoPlayer::LandingGap(const Circle& log, float flightSeconds) const {
  return GapToKnives(log, log.PredictAngle(flightSeconds));
}

void AutoPlayer::Update() {
  GamePlayManager* gm = GamePlayManager::instance.get();
  _hand.readSeconds = readSeconds;
  _hand.goHomeAfterGameOver = goHomeAfterGameOver;
  if (!gm || _hand.Act()) return;
  if (GameManager::isGameOver || !gm->currentKnife || !gm->currentCircle) return;
  Knife& knife = *gm->currentKnife;
  const Circle& log = *gm->currentCircle;
  // Wait until the knife has slid into the spawn point and the log has settled in.
  if (knife.isFire || std::fabs(knife.gameObject().localPosition.y) > 1e-3f || log.shattering()) return;
  if (engine::Time::timeAsDouble() - _lastThrow < static_cast<double>(minIntervalSeconds)) return;
  const float flight = FlightSeconds(knife, log);
  const double now = engine::Time::timeAsDouble();
  if (_waitingSince < 0) _waitingSince = now;
  if (missChance > 0 && engine::Random::value() < missChance) {
    _lastThrow = now;
    _waitingSince = -1;
    gm->Throw();
    return;
  }
  const float gap = LandingGap(log, flight);
  const double waited = now - _waitingSince;
  if (waited <= static_cast<double>(patienceSeconds)) _widestGap = std::max(_widestGap, gap);
  const float nearWidest = _widestGap - 1.0f;
  const bool go =
      gap >= clearanceDegrees ||
      (waited > static_cast<double>(patienceSeconds) && gap >= std::max(tightClearanceDegrees, nearWidest)) ||
      (waited > static_cast<double>(lastResortSeconds) && gap >= std::max(handleDegrees, nearWidest)) ||
      waited > static_cast<double>(giveUpSeconds);
  if (!go) return;
  _lastThrow = now;
  _waitingSince = -1;
  _widestGap = 0;
  gm->Throw();
}

}  // namespace game
