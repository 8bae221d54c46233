/*
 * A coroutine repaints the label, waits a second and steps the count for as long as isRunning, the
 * flag Run and Stop share, stays true. Zero is itself displayed for a second before completion
 * fires: started at 2, a countdown shows 2, 1, 0 and completes after about three seconds.
 */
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
    // A routine left waiting by Stop() would tick beside the new one.
    if (_tick) StopCoroutine(_tick);
    _tick = StartCoroutine(Tick());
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

namespace {
// Two digits at least; a negative field keeps its sign in front ("-05").
std::string TwoDigits(long value) {
  char buf[24];
  // The sign is printed apart because %02ld counts it in the width: -5 would come out as "-5", not
  // "-05".
  std::snprintf(buf, sizeof buf, "%s%02ld", value < 0 ? "-" : "", value < 0 ? -value : value);
  return buf;
}
}  // namespace

std::string TimerText::Format(int seconds, bool showHour, bool showMinute, bool showSecond) {
  const long total = seconds;
  const long hours = (total / 3600) % 24, minutes = (total / 60) % 60, secs = total % 60;
  if (showHour && showMinute && showSecond) return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs);
  if (showHour && showMinute) return TwoDigits(hours) + ":" + TwoDigits(minutes);
  // Other flag combinations also end here, and whole hours are dropped: 3725 seconds gives
  // "02:05".
  return TwoDigits(minutes) + ":" + TwoDigits(secs);
}

void TimerText::UpdateText() {
  if (textUI) textUI->text(Format(timeValue, showHour, showMinute, showSecond));
}

}  // namespace game
