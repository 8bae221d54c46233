// The reward-box panel of the play scene: its template (nine boxes, the key strip and the offer
// of keys for a video) and the canvas it opens on.
#pragma once

namespace game {

class GamePlayManager;

void BuildRewardBoxScreen(GamePlayManager& gm);

}  // namespace game
