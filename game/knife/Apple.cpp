/*
 * Gives the apple pickup its credit step, a saturating add to the stored balance that also raises
 * onAppleChanged.
 */
#include "game/knife/Apple.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/Saturating.h"

namespace game {

namespace {

void CreditApple() { GameManager::Apple(SaturatingAdd(GameManager::Apple(), 1)); }

}  // namespace

void Apple::Start() { rb = pickup::TakeBody(*this); }

void Apple::OnTriggerEnter2D(engine::Collider2D& other) {
  // No flag is passed, and the object stays 3 seconds after collection.
  pickup::Collect(*this, other, {nullptr, appleHitSfx, CreditApple, Sprite.get(), splatApple.get(), 3.0f});
}

}  // namespace game
