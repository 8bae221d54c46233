// The prompt that asks the player to rate the game: rating opens the store page for good;
// dismissing keeps it away for 24 hours.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class RateGame : public engine::Component {
 public:
  static inline engine::Ref<RateGame> instance;
  engine::Ref<engine::Object> uiPanel;

  void Awake() override;

  void ShowPanel();
  void RateGameClick();
  void ClosePanel();

  // Whether the prompt is due: not rated, the wait is over and some XP is earned. A stored wait
  // that does not decode counts as over (the boss fight's rate step skips the prompt then).
  static bool IsDue();
};

}  // namespace game
