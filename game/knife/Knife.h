// The thrown knife: waits at the spawn point, flies on an impulse, and decides what a contact
// means: wood hands it to the log, a thrown or obstacle knife is a knife strike.
#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody2D;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Knife : public engine::Component {
 public:
  float speed = 1.0f;  // upward impulse of the throw
  bool isFire = false;
  bool isHitted = false;
  engine::Ref<engine::Rigidbody2D> rb;
  std::shared_ptr<engine::AudioClip> knifeStrikeSfx;
  std::shared_ptr<engine::AudioClip> ThrowKnifeSfx;

  Knife();
  void Awake() override;
  // A thrown knife that missed everything (its log was skipped away under it) is removed once it
  // leaves the screen, so the spawn point empties and the next knife comes.
  void Update() override;
  void OnCollisionEnter2D(engine::Object& other) override;

  void ThrowKnife();
  // Fades out over 2 seconds, then the knife is destroyed.
  void DestroyMe();
  void gameOver();
  // The first two contact shapes are switched together.
  void SetContactShapes(bool on);

 private:
  void KnifeStrike();
  void FadeAndDestroy(float seconds);
};

}  // namespace game
