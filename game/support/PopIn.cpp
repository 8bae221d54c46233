/*
 * Restarts the scale tween on every enable, killing the object's earlier tweens first so two never
 * compete; OutBack overshoots before settling.
 */
#include "game/support/PopIn.h"

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace game {

void PopIn::OnEnable() {
  engine::Object* self = &gameObject();
  engine::KillTweens(self);
  self->localScale = {fromScale, fromScale, 1};
  engine::Scale(self, 1.0f, durationSeconds).SetEase(engine::Ease::OutBack).SetDelay(delaySeconds);
}

}  // namespace game
