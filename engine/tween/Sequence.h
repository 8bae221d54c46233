// A sequence: tweens, intervals and callbacks on one timeline, played as one tween owned by a
// target object. It is built right after it is made, before its first frame; its tweens then
// belong to it (they start when the timeline reaches them and stop with it).
//
//   MakeSequence(panel).AppendInterval(2.0f).AppendCallback([=] { Hide(); });
#pragma once
#include <functional>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Object;

class Sequence : public TweenHandle<Sequence> {
 public:
  using TweenHandle::TweenHandle;

  // At the end of the timeline. A tween takes its delay plus all its loops (forever counts as
  // once); it reads its start value when the timeline reaches it.
  Sequence& Append(Tween tween);
  // With the tween appended or inserted last.
  Sequence& Join(Tween tween);
  Sequence& Insert(float atSeconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  // Runs when the timeline reaches its place; callbacks at the same time run in the order added.
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
};

// A null target makes a sequence no object owns.
Sequence MakeSequence(Object* target);

}  // namespace engine
