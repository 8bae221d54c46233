/*
 * Draws level progress by scaling two bars horizontally, either set together at once or animated
 * one after the other.
 */
#include "game/meta/ProgressBar.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/meta/PowerUps.h"

namespace game {

namespace {

void SetFill(const engine::Ref<engine::Object>& bar, float value) {
  if (bar) bar->localScale = {value, 1, 1};
}

}  // namespace

void ProgressBar::SetLevelText() {
  // Shows the level in progress, not the levels completed: 250 XP reads LEVEL 3.
  if (levelText) levelText->text("LEVEL " + std::to_string(PowerUps::XpLevels(GameManager::XP()) + 1));
}

void ProgressBar::SetOldValue(float oldValue) {
  SetLevelText();
  SetFill(bar1, oldValue);
  SetFill(bar2, oldValue);
}

void ProgressBar::AnimateBar(float value) {
  // The trailing bar starts from the leading bar's completion, so without a leading bar neither
  // moves.
  if (!bar1) return;
  engine::ScaleX(bar1.get(), value, 0.5f).OnComplete([trailing = bar2, value] {
    if (trailing) engine::ScaleX(trailing.get(), value, 1.1f);
  });
}

}  // namespace game
