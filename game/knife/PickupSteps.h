// The steps the three rim pickups share.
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
// First frame: the first body on the object or its children, made kinematic so the pickup rides
// on the log.
engine::Rigidbody2D* TakeBody(engine::Component& self);
engine::Collider2D* Shape(const engine::Component& self);
bool IsKnife(engine::Collider2D& other);
// A knife's first pass: sets `triggered` and switches the shape off so nothing collects twice.
bool TakeOnce(engine::Component& self, bool& triggered, engine::Collider2D& other);
void Play(const std::shared_ptr<engine::AudioClip>& clip);
// Detach, shape off, picture hidden, burst played, object removed after `lifeSeconds`.
void Collect(engine::Component& self, engine::SpriteRenderer* sprite, engine::ParticleSystem* burst,
             float lifeSeconds);
}  // namespace pickup

}  // namespace game
