// A pressable widget: onClick runs when a press is released over it while it is interactable.
#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  Event<> onClick;

  void OnClick() override { onClick.Invoke(); }
};

}  // namespace engine
