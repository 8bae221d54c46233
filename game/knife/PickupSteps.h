// The one collection step the three rim pickups share.
#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {
class Collider2D;
class ParticleSystem;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

namespace pickup {

// What a pickup hands to Collect.
struct Collection {
  // Set on the first pass; null for the apple, which only its switched-off shape guards.
  bool* triggered;
  const std::shared_ptr<engine::AudioClip>& clip;
  // Credits the player and refreshes what shows the count.
  void (*credit)();
  engine::SpriteRenderer* sprite;
  engine::ParticleSystem* burst;
  float lifeSeconds;
};

// First frame: the first body on the object or its children, made kinematic so the pickup rides
// on the log.
engine::Rigidbody2D* TakeBody(engine::Component& self);
// A knife passing through: plays the clip, credits the player, then detaches the pickup, switches
// its shape off, hides its picture, plays its burst and removes it after `lifeSeconds`. Anything
// but a knife, or a second pass, is ignored.
void Collect(engine::Component& self, engine::Collider2D& other, const Collection& collection);

}  // namespace pickup

}  // namespace game
