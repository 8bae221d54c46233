/*
 * Clamps a group's alpha and walks up the parents to decide whether an object accepts input.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

void CanvasGroup::alpha(float value) { _alpha = Clamp01(value); }

bool CanvasGroup::AllowsInteraction(const Object& object) {
  for (const Object* o = &object; o; o = o->parent()) {
    const CanvasGroup* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    if (!g->interactable) return false;
    // Checked after interactable, so this group's own refusal still counts.
    if (g->ignoreParentGroups) return true;
  }
  return true;
}

}  // namespace engine
