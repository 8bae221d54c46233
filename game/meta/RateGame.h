// The prompt that asks the player to rate the game: rating opens the store page for good;
// dismissing keeps it away for 24 hours.
#pragma once
#include <chrono>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/GameManager.h"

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
  // The moment the prompt may come again. A wait longer than the one a close sets was set at a
  // moment the clock has not reached (a clock set back): it counts as set now and is rewritten.
  // Throws DateTimeDecodeError for a stored wait that does not decode.
  static GameManager::DateTime NextQuery();
  static constexpr std::chrono::hours kWait{24};
};

}  // namespace game
