/*
 * Start fills the switches from the stored settings and then adds listeners that store each
 * change, redraw the icons and give a sound or a buzz. The icons are drawn from the stored
 * settings rather than from the switches, so a listener has to store before it calls ShowIcons.
 * showUI and CloseSettingUI only turn UIParent on and off.
 */
#include "game/meta/SettingUI.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/support/Music.h"
#include "game/support/SoundManager.h"

namespace game {

void SettingUI::Awake() {
  // A second panel keeps its object but does not take over.
  if (!intance) intance = this;
}

void SettingUI::Start() {
  // Cleared first, so each switch ends up with just the one listener added below.
  for (auto* toggle : {soundToggle.get(), musicToggle.get(), vibrationToggle.get()})
    if (toggle) toggle->onValueChanged.RemoveAllListeners();
  updateUI();
  if (soundToggle)
    soundToggle->onValueChanged.AddListener(this, [this](bool on) {
      GameManager::Sound(on);
      ShowIcons();
      // Clicks only when the sound was turned on, after the setting is stored.
      if (on && SoundManager::instance) SoundManager::instance->PlaybtnSfx();
    });
  // The music switch gates only the music: a player can keep the effects over music of their own.
  if (musicToggle)
    musicToggle->onValueChanged.AddListener(this, [this](bool on) {
      if (Music::instance) {
        Music::instance->SetEnabled(on, true);
      } else {
        CUtils::SetBool("music_enabled", on);
      }
      ShowIcons();
      if (SoundManager::instance) SoundManager::instance->PlaybtnSfx();
    });
  if (vibrationToggle)
    vibrationToggle->onValueChanged.AddListener(this, [](bool on) {
      GameManager::Vibration(on);
      if (on && SoundManager::instance) SoundManager::instance->playVibrate();
    });
}

void SettingUI::updateUI() {
  // Set without notifying: otherwise a later refresh would run the listeners, which store the
  // value again and play their feedback.
  if (soundToggle) soundToggle->SetIsOnWithoutNotify(GameManager::Sound());
  if (musicToggle) musicToggle->SetIsOnWithoutNotify(Music::IsEnabled());
  if (vibrationToggle) vibrationToggle->SetIsOnWithoutNotify(GameManager::Vibration());
  ShowIcons();
}

void SettingUI::ShowIcons() {
  if (soundIcon) soundIcon->sprite(GameManager::Sound() ? "Sprites/UI/sound_on" : "Sprites/UI/sound_off");
  if (musicIcon) musicIcon->sprite(Music::IsEnabled() ? "Sprites/UI/music_on" : "Sprites/UI/music_off");
}

void SettingUI::showUI() {
  if (UIParent) UIParent->SetActive(true);
}

void SettingUI::CloseSettingUI() {
  if (UIParent) UIParent->SetActive(false);
}

}  // namespace game
