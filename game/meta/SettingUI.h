// The settings panel: sound, music and vibration switches, each stored the moment it changes.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Toggle;
}  // namespace engine

namespace game {

class SettingUI : public engine::Component {
 public:
  static inline engine::Ref<SettingUI> intance;
  engine::Ref<engine::Toggle> soundToggle;
  engine::Ref<engine::Toggle> musicToggle;
  engine::Ref<engine::Toggle> vibrationToggle;
  // The switches' icons, showing on or off as their switch does.
  engine::Ref<engine::Image> soundIcon;
  engine::Ref<engine::Image> musicIcon;
  engine::Ref<engine::Object> UIParent;

  void Awake() override;
  void Start() override;

  void showUI();
  void updateUI();
  void ShowIcons();
  // The panel's close control.
  void CloseSettingUI();
};

}  // namespace game
