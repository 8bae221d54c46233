// The play scene's controller.
#pragma once
#include "game/support/BaseController.h"

namespace game {

class GameController : public BaseController {};

}  // namespace game
