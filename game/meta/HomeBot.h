// The autoplay bot's hand on the home screen: after a short look it takes the gift when it is
// due and presses PLAY, as a player back from a run does.
#pragma once
#include "engine/core/Component.h"

namespace game {

class HomeBot : public engine::Component {
 public:
  // A look a little longer than the game's own screens get, so a script that presses a home
  // button within the first second and a half goes first.
  float readSeconds = 1.5f;

  void Update() override;

 private:
  double _since = -1;
};

}  // namespace game
