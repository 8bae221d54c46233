/*
 * Builder calls forward the sequence's id to the current TweenManager, which does the timeline
 * work; with id 0 or no manager they do nothing but still return *this, so a chain can go on.
 */
#include "engine/tween/Sequence.h"

#include <spdlog/spdlog.h>

#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
TweenManager* ManagerFor(uint64_t id) { return id ? TweenManager::Current() : nullptr; }
}  // namespace

Sequence& Sequence::Append(Tween tween) {
  if (auto* m = ManagerFor(_id)) m->AddToSequence(_id, tween.Id(), std::nullopt, false);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  // Differs from Append only in the final true; Insert passes a start time where these two pass
  // nullopt.
  if (auto* m = ManagerFor(_id)) m->AddToSequence(_id, tween.Id(), std::nullopt, true);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
  if (auto* m = ManagerFor(_id)) m->AddToSequence(_id, tween.Id(), atSeconds, false);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* m = ManagerFor(_id)) m->AddInterval(_id, static_cast<double>(seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  // Here nullopt stands for no explicit time, which InsertCallback supplies.
  if (auto* m = ManagerFor(_id)) m->AddCallback(_id, std::nullopt, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  if (auto* m = ManagerFor(_id)) m->AddCallback(_id, atSeconds, std::move(callback));
  return *this;
}

Sequence MakeSequence(Object* target) {
  TweenManager* manager = TweenManager::Current();
  if (!manager) {
    spdlog::error("A sequence was asked for with no engine running; ignored");
    return {};
  }
  // The manager registers the sequence first, and the handle is built from the resulting id alone.
  return Sequence(manager->Add(TweenKind::Sequence, target).id);
}

}  // namespace engine
