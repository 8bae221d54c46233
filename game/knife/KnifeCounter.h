// The strip of knife icons on the play screen: which knives of the current log are used.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace game {

class KnifeCounter : public engine::Component {
 public:
  engine::Prefab knifeIcon;  // carries an Image whose colour is set
  engine::Color activeColor = engine::Color::White();
  engine::Color deactiveColor = engine::Color{1, 1, 1, 0.25f};
  std::vector<engine::Ref<engine::Object>> iconList;
  // The live one; "intance" is the design's spelling (see game/README.md).
  static inline engine::Ref<KnifeCounter> intance;

  void Awake() override;
  void setUpCounter(int totalKnife);
  void setHitedKnife(int val);

 private:
  static void Paint(engine::Object* icon, engine::Color color);
};

}  // namespace game
