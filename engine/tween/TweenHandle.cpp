/*
 * Forwards the calls shared by tween and sequence handles to the record with the handle's id. The
 * record is looked up afresh on each call, so a handle holds no pointer that could go stale.
 */
#include "engine/tween/TweenHandle.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

template <class Self>
TweenRecord* TweenHandle<Self>::Record() const {
  TweenManager* manager = _id ? TweenManager::Current() : nullptr;
  TweenRecord* r = manager ? manager->Find(_id) : nullptr;
  // A finished record can still be found until the manager sweeps it, so `alive` is checked as
  // well.
  return r && r->alive ? r : nullptr;
}

template <class Self>
TweenRecord* TweenHandle<Self>::Unplayed(const char* setting) const {
  TweenRecord* r = Record();
  // Elapsed time is tested besides `started` because a tween waiting out its delay has played
  // frames without having started.
  if (r && (r->started || r->elapsedSeconds > 0 || r->sequenceId != 0)) {
    spdlog::warn("Tween {}: {} is set after it started or joined a sequence; ignored", _id, setting);
    return nullptr;
  }
  return r;
}

template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
  if (TweenRecord* r = Unplayed("the delay")) r->delaySeconds = std::max(0.0f, seconds);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::OnComplete(std::function<void()> callback) {
  if (TweenRecord* r = Record()) r->onComplete = std::move(callback);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::OnUpdate(std::function<void()> callback) {
  if (TweenRecord* r = Record()) r->onUpdate = std::move(callback);
  return self();
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
  if (TweenManager* manager = _id ? TweenManager::Current() : nullptr) manager->Kill(_id, complete);
}

template <class Self>
bool TweenHandle<Self>::IsActive() const {
  return Record() != nullptr;
}

// The member templates are defined in this source file, so both handle types must be instantiated
// here to link elsewhere.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

}  // namespace engine
