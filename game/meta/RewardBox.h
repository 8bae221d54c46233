// One reward box: opens once for a key, draws 7 to 24 apples and sends that many apple icons
// flying from the box to the apple counter.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "game/support/GeneralFunction.h"

namespace engine {
class Text;
}

namespace game {

class RewardBox : public engine::Component {
 public:
  engine::Ref<engine::Object> ClosedBox;
  engine::Ref<engine::Object> OpenedBox;
  engine::Ref<engine::Text> rewardText;
  bool IsRewarded = false;
  engine::Prefab animatedCoinPrefab;
  engine::Ref<engine::Object> target;
  engine::Ref<engine::Object> parent;
  float minAnimDuration = 0.5f;  // seconds
  float maxAnimDuration = 1.0f;
  engine::Ease easeType = engine::Ease::InQuad;
  float spread = 0.5f;  // world units
  engine::Vec3 targetPosition;

  // Apples drawn for boxes but not yet shown landing on the counter. The whole draw is stored
  // when the box opens, so a game closed while icons fly keeps every apple the box showed; the
  // counter holds these back and counts up one per landing icon.
  static int applesInFlight() { return GeneralFunction::applesOnTheWay; }
  // Boxes drawn so far in this process: a seeded run's n-th draw always gives the same apples.
  static inline uint64_t drawsMade = 0;

  void Awake() override;
  // The box's tap handler.
  void GetReward();
  void Animate(engine::Vec3 position, int amount);

  static void ShowApples();
};

// One flying apple icon; when it goes (landed, or removed with its scene) the counter shows
// one more of the apples already stored.
class FlyingApple : public engine::Component {
 public:
  void OnDestroy() override;
};

}  // namespace game
