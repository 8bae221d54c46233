// An apple on the rim (shown to the player as an orange): a passing knife adds one to the balance.
// The design's name, like the stored "Player's Apple" (see game/README.md).
#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/knife/PickupSteps.h"

namespace game {

class Apple : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody2D> rb;
  engine::Ref<engine::SpriteRenderer> Sprite;
  engine::Ref<engine::ParticleSystem> splatApple;
  std::shared_ptr<engine::AudioClip> appleHitSfx;
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
