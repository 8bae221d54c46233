// The settings panel: sound and vibration switches, each stored the moment it changes.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Toggle;
}

namespace game {

class SettingUI : public engine::Component {
 public:
  static inline engine::Ref<SettingUI> intance;
  engine::Ref<engine::Toggle> soundToggle;
  engine::Ref<engine::Toggle> vibrationToggle;
  engine::Ref<engine::Object> UIParent;

  void Awake() override;
  void Start() override;

  void showUI();
  void updateUI();
  // The panel's close control.
  void CloseSettingUI();
};

}  // namespace game
