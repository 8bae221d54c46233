/*
 * Keeps the checkmark's enabled flag equal to _isOn, as setting either the value or the graphic
 * ends in ShowCheckmark().
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::isOn(bool value) {
  if (value == _isOn) return;
  SetIsOnWithoutNotify(value);
  // Runs after the value is stored, so listeners that read isOn() see the new one.
  onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  _isOn = value;
  ShowCheckmark();
}

void Toggle::graphic(Graphic* checkmark) {
  _graphic = checkmark;
  ShowCheckmark();
}

void Toggle::ShowCheckmark() {
  if (_graphic) _graphic->enabled(_isOn);
}

}  // namespace engine
