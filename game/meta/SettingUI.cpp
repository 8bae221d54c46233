/*
 * Keeps two switches in step with the sound and vibration settings held by GameManager. Start
 * wires the switches, a flip writes its setting at once, and updateUI copies the settings back
 * onto the switches.
 */
#include "game/meta/SettingUI.h"

#include "engine/core/Object.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameManager.h"
#include "game/support/SoundManager.h"

namespace game {

void SettingUI::Awake() {
  // A second panel keeps its object but does not take over.
  if (!intance) intance = this;
}

void SettingUI::Start() {
  if (soundToggle) soundToggle->onValueChanged.RemoveAllListeners();
  if (vibrationToggle) vibrationToggle->onValueChanged.RemoveAllListeners();
  // SetIsOnWithoutNotify leaves listeners uncalled, so showing the stored state neither writes it
  // again nor plays feedback.
  updateUI();
  if (soundToggle)
    soundToggle->onValueChanged.AddListener(this, [](bool on) {
      GameManager::Sound(on);
      // Feedback comes only on switching on, after the setting is stored.
      if (on && SoundManager::instance) SoundManager::instance->PlaybtnSfx();
    });
  if (vibrationToggle)
    vibrationToggle->onValueChanged.AddListener(this, [](bool on) {
      GameManager::Vibration(on);
      if (on && SoundManager::instance) SoundManager::instance->playVibrate();
    });
}

void SettingUI::updateUI() {
  if (soundToggle) soundToggle->SetIsOnWithoutNotify(GameManager::Sound());
  if (vibrationToggle) vibrationToggle->SetIsOnWithoutNotify(GameManager::Vibration());
}

void SettingUI::showUI() {
  if (UIParent) UIParent->SetActive(true);
}

void SettingUI::CloseSettingUI() {
  if (UIParent) UIParent->SetActive(false);
}

}  // namespace game
