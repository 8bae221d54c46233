#include "game/knife/PickupSteps.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/support/SoundManager.h"

namespace game {

namespace pickup {

engine::Rigidbody2D* TakeBody(engine::Component& self) {
  auto* body = self.gameObject().GetComponentInChildren<engine::Rigidbody2D>(true);
  if (body) body->isKinematic(true);
  return body;
}

engine::Collider2D* Shape(const engine::Component& self) {
  return self.gameObject().GetComponent<engine::CircleCollider2D>();
}

bool IsKnife(engine::Collider2D& other) { return other.gameObject().tag == "Knife"; }

bool TakeOnce(engine::Component& self, bool& triggered, engine::Collider2D& other) {
  if (!IsKnife(other) || triggered) return false;
  triggered = true;
  if (auto* shape = Shape(self)) shape->enabled(false);
  return true;
}

void Play(const std::shared_ptr<engine::AudioClip>& clip) {
  SoundManager::PlayEffect(clip);
}

void Collect(engine::Component& self, engine::SpriteRenderer* sprite, engine::ParticleSystem* burst,
             float lifeSeconds) {
  self.gameObject().SetParent(nullptr, true);
  if (auto* shape = Shape(self)) shape->enabled(false);
  if (sprite) sprite->enabled(false);
  if (burst) burst->Play();
  engine::Destroy(&self.gameObject(), lifeSeconds);
}

}  // namespace pickup

}  // namespace game
