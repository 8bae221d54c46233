// Base of the widgets the pointer presses (Button, Toggle). The event system presses and
// releases them; a press released over the same widget is a click. While held they look
// pressed: the target graphic darkens and the object squeezes a little about its pivot.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;

class Selectable : public Component {
 public:
  // The graphic that shows the state; empty: the first graphic on this object.
  Ref<Graphic> targetGraphic;
  Color pressedTint{0.78f, 0.78f, 0.78f, 1};
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.94f;
  // The keyboard's focus ring is a circle around it (a round button) rather than a rounded box.
  bool roundFocusRing = false;

  bool interactable() const { return _interactable; }
  void interactable(bool value);
  // Interactable itself and allowed by every canvas group above.
  bool IsInteractable() const;
  // Held down with the pointer over it.
  bool isPressed() const { return _pressed; }

  Graphic* TargetGraphic() const;
  // Colour multiplied into the target graphic for the current state.
  Color StateTint() const;
  float lookScale() const { return _pressed ? pressedScale : 1.0f; }

  // A press released over this widget (also what a scripted click does).
  virtual void OnClick() = 0;

  // Event system only.
  void SetPressedLook(bool pressed) { _pressed = pressed; }
  void OnDisable() override { _pressed = false; }

 private:
  bool _interactable = true;
  bool _pressed = false;
};

}  // namespace engine
