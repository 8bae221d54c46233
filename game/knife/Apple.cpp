#include "game/knife/Apple.h"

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

void Apple::Start() { rb = TakeBody(*this); }

void Apple::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!IsKnife(other)) return;
  Play(appleHitSfx);
  GameManager::Apple(SaturatingAdd(GameManager::Apple(), 1));
  Collect(*this, Sprite.get(), splatApple.get(), 3.0f);
}

}  // namespace game
