// The play scene's screens over the HUD: the continue offer, the game-over view, the
// prepare-for-ad overlay, the boss banner, the boss end screen with its bonus panel, and the
// power-ups window. Each starts hidden and is handed to the controller's fields.
#pragma once

namespace game {

class GamePlayManager;

void BuildRunScreens(GamePlayManager& gm);

}  // namespace game
