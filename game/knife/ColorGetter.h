// Tints its screen image with the colour a ColorGenerator made last.
#pragma once
#include "engine/core/Component.h"

namespace game {

class ColorGetter : public engine::Component {
 public:
  void Start() override;
};

}  // namespace game
