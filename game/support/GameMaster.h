// The persistent root: objects placed under it live through the whole launch.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class GameMaster : public engine::Component {
 public:
  static inline engine::Ref<GameMaster> instance;
  void Awake() override;
};

}  // namespace game
