/*
 * Gives the key pickup its credit step: one more run key, then a refresh through the play manager
 * if there is one.
 */
#include "game/knife/Money.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/Saturating.h"
#include "game/run/GamePlayManager.h"

namespace game {

namespace {

void CreditKey() {
  GameManager::Keys(SaturatingAdd(GameManager::Keys(), 1));
  if (GamePlayManager::instance) GamePlayManager::instance->UpdateMoneys();
}

}  // namespace

void Money::Start() { rb = pickup::TakeBody(*this); }

void Money::OnTriggerEnter2D(engine::Collider2D& other) {
  // The flag limits the pickup to one credit even if several contacts arrive.
  pickup::Collect(*this, other, {&_triggered, keySfx, CreditKey, Sprite.get(), particle.get(), 1.0f});
}

}  // namespace game
