// The home scene's controller.
#pragma once
#include "game/support/BaseController.h"

namespace game {

class HomeController : public BaseController {};

}  // namespace game
