// Opacity and input flags for a whole subtree of UI objects: alpha multiplies into every
// widget below, and interactable / blocksRaycasts switch off buttons and hit tests below.
#pragma once
#include "engine/core/Component.h"

namespace engine {

class Object;

class CanvasGroup : public Component {
 public:
  bool interactable = true;
  bool blocksRaycasts = true;
  // Start from this group alone instead of combining with the groups above.
  bool ignoreParentGroups = false;

  float alpha() const { return _alpha; }
  void alpha(float value);

  // Whether every enabled group from `object` up to the root allows interaction.
  static bool AllowsInteraction(const Object& object);

 private:
  float _alpha = 1;
};

}  // namespace engine
