/*
 * Does one thing per pause of readSeconds, counted from the first frame that has a menu: closes an
 * open power-up panel, else takes the gift, else presses PLAY.
 */
#include "game/meta/HomeBot.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/meta/MainMenu.h"
#include "game/meta/PowerUps.h"

namespace game {

void HomeBot::Update() {
  MainMenu* menu = MainMenu::intance.get();
  if (!menu) return;
  const double now = engine::Time::timeAsDouble();
  if (_since < 0) _since = now;
  if (now - _since < static_cast<double>(readSeconds)) return;
  _since = now;
  PowerUps* powerUps = PowerUps::instance.get();
  if (powerUps && powerUps->uiPanel && powerUps->uiPanel->activeInHierarchy()) {
    powerUps->ClosePanel();
  } else if (menu->giftButton && menu->giftButton->interactable()) {
    menu->OnGiftClick();
  } else {
    menu->OnPlayClick();
    // Makes the elapsed time hugely negative, so the pause never ends again.
    _since = 1e300;  // pressed once: the scene is on its way out
  }
}

}  // namespace game
