// Scene controller: makes sure the persistent GameMaster exists.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace game {

class BaseController : public engine::Component {
 public:
  engine::Prefab gameMaster;

  void Awake() override;
  void OnApplicationPause(bool paused) override;
};

}  // namespace game
