// The key pickup: a passing knife adds one key. The design calls it Money; it is not the currency
// (see game/README.md).
#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/knife/PickupSteps.h"

namespace game {

class Money : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody2D> rb;
  engine::Ref<engine::SpriteRenderer> Sprite;
  engine::Ref<engine::ParticleSystem> particle;
  std::shared_ptr<engine::AudioClip> keySfx;
  bool _triggered = false;
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
