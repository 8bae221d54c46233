#include "game/support/TimerText.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

void TimerText::Start() {
  textUI = gameObject().GetComponent<engine::Text>();
  UpdateText();
  if (runOnStart) Run();
}

void TimerText::Run() {
  if (isRunning) return;
  if (timeValue > 0) {
    isRunning = true;
    StartCoroutine(Tick());
  } else {
    onCountDownComplete.Invoke();
  }
}

engine::Routine TimerText::Tick() {
  while (isRunning) {
    UpdateText();
    co_await engine::WaitForSeconds{1.0f};
    if (!isRunning) break;
    if (countUp) {
      ++timeValue;
    } else if (timeValue != 0) {
      --timeValue;
    } else {
      onCountDownComplete.Invoke();
      isRunning = false;
    }
  }
}

void TimerText::SetTime(int value) {
  timeValue = std::max(value, 0);
  UpdateText();
}

void TimerText::AddTime(int value) {
  timeValue += value;
  UpdateText();
}

std::string TimerText::Format(int seconds, bool showHour, bool showMinute, bool showSecond) {
  const long total = seconds;
  const long hours = (total / 3600) % 24, minutes = (total / 60) % 60, secs = total % 60;
  char buf[32];
  if (showHour && showMinute && showSecond) {
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", hours, minutes, secs);
  } else if (showHour && showMinute) {
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", hours, minutes);
  } else {
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes, secs);
  }
  return buf;
}

void TimerText::UpdateText() {
  if (textUI) textUI->text(Format(timeValue, showHour, showMinute, showSecond));
}

}  // namespace game
