#include "game/meta/ProgressBar.h"

#include <algorithm>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/meta/PowerUps.h"

namespace game {

namespace {

// Fills outside 0..1 (a damaged profile's negative XP) would draw outside the trough.
void SetFill(const engine::Ref<engine::Object>& bar, float value) {
  if (bar) bar->localScale = {engine::Clamp01(value), 1, 1};
}

}  // namespace

void ProgressBar::SetLevelText() {
  // A damaged profile's negative XP reads as the first level.
  if (levelText) levelText->text("LEVEL " + std::to_string(std::max(0, PowerUps::XpLevels(GameManager::XP())) + 1));
}

void ProgressBar::SetOldValue(float oldValue) {
  SetLevelText();
  SetFill(bar1, oldValue);
  SetFill(bar2, oldValue);
}

void ProgressBar::AnimateBar(float target) {
  if (!bar1) return;
  const float value = engine::Clamp01(target);
  engine::ScaleX(bar1.get(), value, 0.5f).OnComplete([trailing = bar2, value] {
    if (trailing) engine::ScaleX(trailing.get(), value, 1.1f);
  });
}

}  // namespace game
