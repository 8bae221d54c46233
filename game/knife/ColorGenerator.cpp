/*
 * Picks a random opaque colour and keeps it in a static member, so it is shared even when the
 * object has no sprite; the last generator to start wins.
 */
#include "game/knife/ColorGenerator.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void ColorGenerator::Start() {
  const float r = engine::Random::Range(0.0f, 1.0f);
  const float g = engine::Random::Range(0.0f, 1.0f);
  const float b = engine::Random::Range(0.0f, 1.0f);
  color = {r, g, b, 1};
  if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>()) sprite->color = color;
}

}  // namespace game
