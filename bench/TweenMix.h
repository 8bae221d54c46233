// The game's kinds of endless tweens, a quarter each: curve-shaped turns, bumps, bounces and
// fades of a sprite's alpha. Shared by the tween and frame benchmarks.
#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Curve.h"
#include "engine/tween/Tween.h"

namespace bench {

// Starts one tween on each object; the fades need a SpriteRenderer on their object.
inline void StartTweenMix(const std::vector<engine::Object*>& objects) {
  using namespace engine;
  const Curve turn({{0, 0, 0, 0}, {0.7f, 1.1f, 0, 0}, {1, 1, 0, 0}});
  for (size_t i = 0; i < objects.size(); ++i) {
    Object* o = objects[i];
    switch (i % 4) {
      case 0:
        RotateBy(o, ShorterWay(-185), 1.2f).SetEase(turn).SetLoops(-1);
        break;
      case 1:
        LocalMoveY(o, 0.1f, 0.05f).SetLoops(-1, LoopType::Yoyo);
        break;
      case 2:
        Scale(o, 2.5f, 0.3f).SetEase(Ease::OutBounce).SetLoops(-1);
        break;
      case 3: {
        auto* sprite = o->GetComponent<SpriteRenderer>();
        Fade(
            o, [sprite] { return sprite->alpha(); }, [sprite](float v) { sprite->alpha(v); }, 0, 2.0f)
            .SetLoops(-1, LoopType::Yoyo);
        break;
      }
    }
  }
}

// `count` objects with a sprite each, every one running a tween of the mix.
inline std::vector<engine::Object*> MakeTweenedSprites(int count, const char* spritePath) {
  std::vector<engine::Object*> objects;
  for (int i = 0; i < count; ++i) {
    engine::Object* o = engine::CreateObject("Tweened");
    o->AddComponent<engine::SpriteRenderer>(spritePath);
    objects.push_back(o);
  }
  StartTweenMix(objects);
  return objects;
}

}  // namespace bench
