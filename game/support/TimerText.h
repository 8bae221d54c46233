// A clock label that counts down (or up) once per second.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {
class Text;
}

namespace game {

class TimerText : public engine::Component {
 public:
  bool countUp = false;
  bool runOnStart = false;
  int timeValue = 0;  // seconds
  bool showHour = false;
  bool showMinute = false;
  bool showSecond = false;
  engine::Event<> onCountDownComplete;
  bool isRunning = false;
  engine::Ref<engine::Text> textUI;

  void Start() override;
  void OnDisable() override { isRunning = false; }

  void Run();
  // Stops the clock where it stands: the step pending in the current second is dropped, so a
  // countdown stopped in its last second does not complete; Run() later completes it at once.
  void Stop() { isRunning = false; }
  void SetTime(int value);
  void AddTime(int value);
  void UpdateText();
  // The label text for `seconds` with the given flags.
  static std::string Format(int seconds, bool showHour, bool showMinute, bool showSecond);

 private:
  engine::Routine Tick();
  engine::RoutineHandle _tick = 0;
};

}  // namespace game
