/*
 * Fades a canvas group in after each enable, with the group's own interactable flag marking that
 * the fade is done.
 */
#include "game/support/FadeInChoices.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

void FadeInChoices::OnEnable() {
  _elapsed = 0;
  if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) {
    group->alpha(0);
    group->interactable = false;
  }
}

void FadeInChoices::Update() {
  auto* group = gameObject().GetComponent<engine::CanvasGroup>();
  if (!group || group->interactable) return;
  // With the default 0.6 seconds, 0.3 elapsed gives an alpha of 0.5 and presses are still refused.
  _elapsed += engine::Time::deltaTime();
  group->alpha(std::min(1.0f, _elapsed / durationSeconds));
  group->interactable = _elapsed >= durationSeconds;
}

}  // namespace game
