#include "game/knife/AdditionalLife.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/Saturating.h"
#include "game/run/GamePlayManager.h"

namespace game {

using namespace pickup;

void AdditionalLife::Start() { rb = TakeBody(*this); }

void AdditionalLife::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!TakeOnce(*this, _triggered, other)) return;
  Play(lifeHitSfx);
  GameManager::Lives(SaturatingAdd(GameManager::Lives(), 1));
  if (GamePlayManager::instance) GamePlayManager::instance->UpdateLifes();
  Collect(*this, Sprite.get(), particle.get(), 1.0f);
}

}  // namespace game
