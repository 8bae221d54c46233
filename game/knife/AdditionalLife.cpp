/*
 * Gives the extra-life pickup its credit step and leaves the rest of the collection to the shared
 * pickup code.
 */
#include "game/knife/AdditionalLife.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/Saturating.h"
#include "game/run/GamePlayManager.h"

namespace game {

namespace {

void CreditLife() {
  // The count is raised before UpdateLifes runs, and it stops at the integer maximum instead of
  // wrapping.
  GameManager::Lives(SaturatingAdd(GameManager::Lives(), 1));
  if (GamePlayManager::instance) GamePlayManager::instance->UpdateLifes();
}

}  // namespace

void AdditionalLife::Start() { rb = pickup::TakeBody(*this); }

void AdditionalLife::OnTriggerEnter2D(engine::Collider2D& other) {
  pickup::Collect(*this, other, {&_triggered, lifeHitSfx, CreditLife, Sprite.get(), particle.get(), 1.0f});
}

}  // namespace game
