// Tints its own picture with a random colour on scene start and remembers the colour.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class ColorGenerator : public engine::Component {
 public:
  static inline engine::Color color{0, 0, 0, 0};  // the colour generated last
  void Start() override;
};

}  // namespace game
