// The log: turns step after step the shorter way, fills its rim, receives knives, scores them
// and, on its last knife, bursts and flings everything.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/level/LevelVariation.h"
#include "game/level/LogTemplate.h"
#include "game/level/RotationVariation.h"

namespace game {

class Knife;

// How one kind of rim object sits on the log: clearance beyond the rim and orientation offset
// (degrees) as setPosInCircle takes them, and its scale on the log.
struct RimPlacement {
  float space;
  float angleOffset;
  engine::Vec3 scale;
};

// The log that turns (the design calls it Circle; see game/README.md).
class Circle : public engine::Component {
 public:
  int totalKnife = 5;
  std::vector<RotationVariation> RandomRotation;
  std::vector<LevelVariation> RandomLevels;
  std::shared_ptr<BurstTemplate> hitParticle;
  std::shared_ptr<BurstTemplate> splashParticle;
  bool isBoss = false;
  std::string woodSprite;
  std::shared_ptr<BurstTemplate> WoodSplatParticle;
  std::vector<engine::Ref<Knife>> hitedKnife;
  std::shared_ptr<engine::AudioClip> woodHitSfx;
  std::shared_ptr<engine::AudioClip> LasthitSfx;
  int currentRoationIndex = 0;
  int currentLevelndex = 0;
  static engine::Rng& _rnd();

  void Start() override;

  void OnKnifeStuck(Knife* k);
  engine::Routine RelaseAllKnife();
  void destroyMeAndAllKnives();
  static void playParticle(engine::Vec3 pos, const std::shared_ptr<BurstTemplate>& _particle);

  // The log's angle `secondsAhead` from now, following the running step and the steps after it
  // (for the autoplay bot). Degrees in [0, 360).
  float PredictAngle(float secondsAhead) const;
  // Radius of the circle contact shape in the log's own units.
  float Radius() const;
  bool shattering() const { return _shattering; }
  // The layout chosen for this log. A currentLevelndex outside RandomLevels is a caller bug:
  // null then (after stopping a debug build).
  LevelVariation* Layout();

  // Rim geometry: places `obj` on the log at slot angle `angle` with clearance `space` and
  // orientation offset `objAngelOffset`, in the log's own coordinates.
  static void setPosInCircle(Circle& circle, engine::Object& obj, float angle, float spaceBetweenCircleAndObject,
                             float objAngelOffset);

 private:
  void ApplyRotation();
  void SpawnApple(LevelVariation& layout);
  void SpawnKnife(LevelVariation& layout);
  void SpawnKeys(LevelVariation& layout);
  void SpawnAdditionalLife(LevelVariation& layout);
  // One key or extra life by `chance`, while fewer than three are held and a slot is free.
  void SpawnPickup(LevelVariation& layout, const engine::Prefab& prefab, int held, double chance,
                   const RimPlacement& at);
  void Place(engine::Object& obj, float angle, const RimPlacement& at);
  void Bump();

  struct Step {
    double startTime = 0;
    float from = 0, delta = 0, duration = 0;
    int index = 0;
  };
  std::optional<Step> _step;
  engine::Tween _bump;
  bool _shattering = false;
};

}  // namespace game
