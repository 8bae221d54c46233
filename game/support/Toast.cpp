/*
 * Shows short messages one at a time from a queue. ShowMessage appends, ShowOldest puts the front
 * message up unless one is already showing, and two timers then run Hide and CompleteHiding, which
 * asks ShowOldest for the next. isShowing stays true from the moment a message goes up until its
 * hiding is complete, so messages never overlap.
 */
#include "game/support/Toast.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/support/Timer.h"

namespace game {
namespace {

// Long enough to read a sentence about the player's progress.
constexpr float kNoticeSeconds = 3.5f;

}  // namespace

void Toast::Awake() {
  instance = this;
  SetChildrenActive(false);
}

void Toast::Update() {
  for (const std::string& notice : engine::PlayerPrefs::TakeNotices()) Show(notice, kNoticeSeconds);
}

void Toast::Show(const std::string& msg, float time) {
  spdlog::info("Toast: {}", msg);
  if (instance) instance->ShowMessage(msg, time);
}

void Toast::SetChildrenActive(bool active) {
  for (engine::Object* child : gameObject().children()) child->SetActive(active);
}

void Toast::ShowMessage(std::string msg, float time) {
  queue.push_back({std::move(msg), time});
  ShowOldest();
}

void Toast::ShowOldest() {
  if (queue.empty() || isShowing) return;
  AToast next = queue.front();
  queue.pop_front();
  SetMessage(next.msg);
  SetChildrenActive(true);
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetBool("show", true);
  Timer::Schedule(this, next.time, [this] { Hide(); });
  isShowing = true;
}

void Toast::SetMessage(const std::string& msg) {
  engine::Text* label = messageTransform ? messageTransform->gameObject().GetComponent<engine::Text>() : nullptr;
  if (label) {
    // Zero means not read yet. Each message starts again from this size, because FitBackground may
    // have shrunk the label for the one before.
    if (_fontSize == 0) _fontSize = label->fontSize;
    label->fontSize = _fontSize;
    label->text(msg);
  }
  // A frame later, once the text is laid out, the background fits it.
  Timer::Schedule(this, 0, [this, label = engine::Ref<engine::Text>(label)] {
    if (label) FitBackground(*label);
  });
}

void Toast::FitBackground(engine::Text& label) {
  if (!backgroundTransform) return;
  const engine::Object* canvas = gameObject().parent();
  const auto* screen = canvas ? canvas->GetComponent<engine::RectTransform>() : nullptr;
  // Without a canvas rect the width is taken as 450, which gives 450 - 24 = 426 for the background
  // and 396 for the text.
  const float widest = (screen ? screen->ScreenRect().w : 450.0f) - 2 * kScreenMarginPoints;
  const float room = widest - kPaddingPoints;
  // A text 792 wide in a room of 396 gets half its font size. The width is read again below, so
  // the background follows the smaller text.
  if (const float width = label.preferredWidth(); width > room) label.fontSize *= room / width;
  backgroundTransform->sizeDelta.x = std::min(label.preferredWidth() + kPaddingPoints, widest);
  if (messageTransform) messageTransform->sizeDelta.x = backgroundTransform->sizeDelta.x;
}

void Toast::Hide() {
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetBool("show", false);
  // The children stay active for this second so the animator can play the hiding.
  Timer::Schedule(this, 1.0f, [this] { CompleteHiding(); });
}

void Toast::CompleteHiding() {
  SetChildrenActive(false);
  isShowing = false;
  ShowOldest();
}

}  // namespace game
