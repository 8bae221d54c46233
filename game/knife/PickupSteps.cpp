/*
 * Shared behaviour of the rim pickups: TakeBody prepares the body at the start, and Collect later
 * handles a knife's contact, with the credit itself supplied by the caller as a function.
 */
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

namespace {

void SwitchShapeOff(engine::Component& self) {
  if (auto* shape = self.gameObject().GetComponent<engine::CircleCollider2D>()) shape->enabled(false);
}

}  // namespace

engine::Rigidbody2D* TakeBody(engine::Component& self) {
  auto* body = self.gameObject().GetComponentInChildren<engine::Rigidbody2D>(true);
  if (body) body->isKinematic(true);
  return body;
}

void Collect(engine::Component& self, engine::Collider2D& other, const Collection& collection) {
  if (other.gameObject().tag != "Knife") return;
  // The flag is set before anything is credited, so a repeated contact returns here without paying
  // twice.
  if (collection.triggered) {
    if (*collection.triggered) return;
    *collection.triggered = true;
    SwitchShapeOff(self);
  }
  SoundManager::PlayEffect(collection.clip);
  collection.credit();
  // Detached so that it no longer turns with the log or disappears along with it.
  self.gameObject().SetParent(nullptr, true);
  SwitchShapeOff(self);
  if (collection.sprite) collection.sprite->enabled(false);
  if (collection.burst) collection.burst->Play();
  // The delay gives the burst time to play.
  engine::Destroy(&self.gameObject(), collection.lifeSeconds);
}

}  // namespace pickup

}  // namespace game
