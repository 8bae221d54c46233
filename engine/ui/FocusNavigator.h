// Where the keyboard's and the controller's focus goes among the buttons of a screen: Tab walks
// them in reading order (rows top to bottom, each left to right) and wraps; an arrow goes to the
// nearest button that way (within about 60 degrees of it), preferring ones in line with the focus,
// and stays when there is none.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class FocusMove { Next, Previous, Up, Down, Left, Right };

class FocusNavigator {
 public:
  // Buttons whose centres are this close in height read as one row.
  static constexpr float kRowTolerance = 12;

  // `targets` are the buttons' screen rectangles; `from` the focused one, or none. With no focus
  // any move lands on the first in reading order. Returns the index, or none when there are no
  // targets.
  static std::optional<size_t> Move(const std::vector<Rect>& targets, std::optional<size_t> from, FocusMove move);
  // The targets' indices in reading order.
  static std::vector<size_t> ReadingOrder(const std::vector<Rect>& targets);
};

}  // namespace engine
