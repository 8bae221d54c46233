// The XP bar: a level caption over two stacked fill bars that show progress within the current
// level of 100 XP. The leading bar moves first and the trailing bar follows it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace game {

class ProgressBar : public engine::Component {
 public:
  // A bar's fill is its horizontal scale, 0 empty to 1 full.
  engine::Ref<engine::Object> bar1;  // leading
  engine::Ref<engine::Object> bar2;  // trailing
  engine::Ref<engine::Text> levelText;

  // Caption from the current XP, and both bars at `oldValue` at once.
  void SetOldValue(float oldValue);
  // Both bars to `value`: the leading one over 0.5 s, then the trailing one over 1.1 s.
  void AnimateBar(float value);
  void SetLevelText();
};

}  // namespace game
