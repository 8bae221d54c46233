// Scene controller: makes sure the persistent GameMaster exists and tells the JobWorker which
// scene was entered.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace game {

class BaseController : public engine::Component {
 public:
  engine::Prefab gameMaster;
  std::string sceneName;

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
};

}  // namespace game
