// Delayed calls timed by frames rather than by game time, so they run on while the game is held
// under a full-screen ad: the ad's notice times itself by them. Main thread only.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class HeldTimer : public engine::Component {
 public:
  // Runs `call` after `seconds` of frames; dropped when no engine runs.
  static void After(float seconds, std::function<void()> call);

  bool RunsWhileGameHeld() const override { return true; }
  void Update() override;

 private:
  struct Call {
    double secondsLeft;
    std::function<void()> call;
  };
  static engine::Ref<HeldTimer>& Instance();
  std::vector<Call> _calls;
};

}  // namespace game
