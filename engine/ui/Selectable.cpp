/*
 * Derives the pressed and disabled look from two flags and the canvas groups above at the moment
 * of asking, so no cached state needs refreshing.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::interactable(bool value) {
  _interactable = value;
  // lookScale() reads _pressed alone, so a widget switched off mid-press would otherwise stay
  // squeezed.
  if (!value) _pressed = false;
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(gameObject()); }

Graphic* Selectable::TargetGraphic() const {
  if (targetGraphic) return targetGraphic.get();
  return gameObject().GetComponent<Graphic>();
}

Color Selectable::StateTint() const {
  // Tested first, so the disabled tint wins over a press still held.
  if (!IsInteractable()) return disabledTint;
  return _pressed ? pressedTint : Color::White();
}

}  // namespace engine
