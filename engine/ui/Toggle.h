// An on/off switch: a click flips isOn; the checkmark graphic is shown only while on.
#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
 public:
  // Runs with the new value whenever isOn changes through isOn(value) or a click.
  Event<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  void isOn(bool value);
  // Sets the value and the checkmark without telling the listeners.
  void SetIsOnWithoutNotify(bool value);

  Graphic* graphic() const { return _graphic.get(); }
  void graphic(Graphic* checkmark);

  void Awake() override { ShowCheckmark(); }
  void OnClick() override { isOn(!_isOn); }

 private:
  void ShowCheckmark();

  bool _isOn = true;
  Ref<Graphic> _graphic;
};

}  // namespace engine
