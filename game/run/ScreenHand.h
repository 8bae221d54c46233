// A player's hand on the screens that stop play: after a short look it presses what a player
// presses there (closes the power-ups window, continues after a boss, takes or turns down the
// continue offer, restarts from the game-over view). Shared by the bots.
#pragma once

namespace game {

class ScreenHand {
 public:
  // How long the hand looks at a screen before it presses its button.
  float readSeconds = 1.0f;
  bool takeContinueOffer = true;
  bool goHomeAfterGameOver = false;  // from the game-over view: home, or play again

  // Acts on the screen on top, if any; true while one is up (the bot then does not throw).
  bool Act();

 private:
  const void* _screen = nullptr;
  double _screenSince = 0;
};

}  // namespace game
