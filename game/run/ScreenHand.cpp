/*
 * Finds the one screen that currently blocks play, in a fixed order of priority, and pairs it with
 * the action that dismisses it. The same screen must stay on top for readSeconds of calls to Act
 * before that action runs; a change of screen restarts the wait.
 */
#include "game/run/ScreenHand.h"

#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/meta/PowerUps.h"
#include "game/run/GamePlayManager.h"

namespace game {

namespace {

bool Shown(const engine::Ref<engine::Object>& panel) { return panel && panel->activeInHierarchy(); }

}  // namespace

bool ScreenHand::Act() {
  GamePlayManager& gm = *GamePlayManager::instance;
  PowerUps* powerUps = PowerUps::instance.get();
  // The screen on top, and what a player presses on it.
  const void* screen = nullptr;
  std::function<void()> press;
  if (powerUps && Shown(powerUps->uiPanel)) {
    screen = powerUps->uiPanel.get();
    press = [powerUps] { powerUps->ClosePanel(); };
  } else if (Shown(gm.ContinueButton)) {
    screen = gm.ContinueButton.get();
    press = [&gm] { gm.BossFightEndContinue(); };
  } else if (Shown(gm.adsShowView) && !gm.usedAdContinue) {
    // Once usedAdContinue is set this view is passed over, so the game-over view can be reached.
    screen = gm.adsShowView.get();
    if (takeContinueOffer) {
      press = [&gm] { gm.OnShowAds(); };
    } else {
      press = [&gm] { gm.CancleAdsShow(); };
    }
  } else if (Shown(gm.gameOverView)) {
    screen = gm.gameOverView.get();
    if (goHomeAfterGameOver) {
      press = [&gm] { gm.BackToHome(); };
    } else {
      press = [&gm] { gm.RestartGame(); };
    }
  }
  const double now = engine::Time::timeAsDouble();
  if (screen != _screen) {
    _screen = screen;
    _screenSince = now;
  }
  if (!screen) return false;
  if (now - _screenSince >= static_cast<double>(readSeconds)) {
    // Forgetting the screen before the press gives it a full new wait if it is still up
    // afterwards.
    _screen = nullptr;
    press();
  }
  return true;
}

}  // namespace game
