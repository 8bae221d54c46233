/*
 * Carries a knife from waiting, through the throw, to its contact or its removal. ThrowKnife sets
 * isFire and releases the body; a contact with wood is passed to the log, while one with another
 * fired knife becomes a strike. A strike either spends a life and gives the throw back, or leaves
 * isGameOver set and schedules the end of the run. The shared isGameOver flag blocks new throws
 * and contacts meanwhile.
 */
#include "game/knife/Knife.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/GameStringConstants.h"
#include "game/core/Saturating.h"
#include "game/knife/KnifeCounter.h"
#include "game/level/Circle.h"
#include "game/run/GamePlayManager.h"
#include "game/support/SoundManager.h"

namespace game {

Knife::Knife() {
  // The name must match the string given to Invoke in KnifeStrike.
  RegisterMethod("gameOver", [this] { gameOver(); });
}

void Knife::Awake() {
  auto* body = gameObject().GetComponentInChildren<engine::Rigidbody2D>(true);
  rb = body;
  // Kinematic so the waiting knife stays where the controller put it and follows the spawn point.
  if (body) body->isKinematic(true);
}

void Knife::Update() {
  if (!isFire || isHitted) return;
  // The limit is the full view height, twice the distance from a centred camera to the edge, or 10
  // when there is no camera.
  const float limit = GameManager::ScreenHeight() > 0 ? GameManager::ScreenHeight() : 10.0f;
  if (std::fabs(gameObject().position().y) > limit) engine::Destroy(&gameObject());
}

void Knife::SetContactShapes(bool on) {
  auto shapes = gameObject().GetComponents<engine::BoxCollider2D>();
  for (size_t i = 0; i < shapes.size() && i < 2; ++i) shapes[i]->enabled(on);
}

void Knife::ThrowKnife() {
  if (isFire || GameManager::isGameOver) return;
  isFire = true;
  SetContactShapes(true);
  if (rb) {
    // The body must stop being kinematic before the push, since impulses do not move kinematic
    // bodies.
    rb->isKinematic(false);
    rb->AddImpulse({0, speed});
  }
  SoundManager::PlayEffect(ThrowKnifeSfx);
}

void Knife::OnCollisionEnter2D(engine::Object& other) {
  if (other.tag == "Knife" && !isHitted) {
    Knife* otherKnife = other.GetComponent<Knife>();
    // Both knives need isFire, so one still waiting at the spawn point does not cause a strike.
    if (otherKnife && otherKnife->isFire && isFire && !GameManager::isGameOver) KnifeStrike();
    return;
  }
  if (other.tag == "Wood" && !isHitted && !GameManager::isGameOver) {
    if (Circle* log = other.GetComponent<Circle>()) log->OnKnifeStuck(this);
  }
}

void Knife::KnifeStrike() {
  isHitted = true;
  GameManager::isGameOver = true;
  SetContactShapes(false);
  if (SoundManager::instance) {
    SoundManager::instance->PlaySingle(knifeStrikeSfx, 1.0f);
    SoundManager::instance->playVibrate();
  }
  if (rb) {
    rb->freezeRotation(false);
    rb->velocity({0, 0});
    rb->angularVelocity(engine::Random::Range(20.0f, 50.0f) * 25.0f);
    rb->AddImpulse({engine::Random::Range(-5.0f, 5.0f), -30.0f});
  }
  GamePlayManager* gm = GamePlayManager::instance.get();
  // A spare life cancels the game over and lowers the spawn count by one. With 4 knives spawned
  // the count returns to 3, and the fourth icon lights up again.
  if (GameManager::Lives() >= 1) {
    GameManager::isGameOver = false;
    GameManager::Lives(SaturatingAdd(GameManager::Lives(), -1));
    if (gm) {
      gm->UpdateLifes();
      gm->totalSpawnKnife(gm->totalSpawnKnife() - 1);
      if (KnifeCounter::intance) KnifeCounter::intance->setHitedKnife(gm->totalSpawnKnife());
    }
    FadeAndDestroy(0.5f);
    return;
  }
  if (GameStringConstants::livesCount == 3 && gm) gm->UpdateLifes();
  DestroyMe();
  // The delay is shorter than the 2 second fade, so this object still exists when the call comes
  // due.
  Invoke("gameOver", 0.5f);
}

void Knife::DestroyMe() { FadeAndDestroy(2.0f); }

void Knife::FadeAndDestroy(float seconds) {
  engine::Object* self = &gameObject();
  auto* sprite = self->GetComponentInChildren<engine::SpriteRenderer>(true);
  if (!sprite) {
    engine::Destroy(self, seconds);
    return;
  }
  // The fade callbacks hold Refs and test them, because the sprite or the knife may be destroyed
  // before the fade ends.
  engine::Ref<engine::SpriteRenderer> ref(sprite);
  engine::Fade(
      self, [ref] { return ref ? ref->alpha() : 0.0f; },
      [ref](float a) {
        if (ref) ref->alpha(a);
      },
      0.0f, seconds)
      .OnComplete([self = engine::Ref<engine::Object>(self)] {
        if (self) engine::Destroy(self.get());
      });
}

void Knife::gameOver() {
  if (GamePlayManager::instance) GamePlayManager::instance->GameOver();
}

}  // namespace game
