/*
 * Picks the next focus index from button rectangles alone, keeping no state between calls. Move
 * steps through ReadingOrder for Next and Previous, and scores every other target by its centre
 * for the four arrows. Screen y grows downwards, so Up is negative.
 */
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace engine {

std::vector<size_t> FocusNavigator::ReadingOrder(const std::vector<Rect>& targets) {
  std::vector<size_t> order(targets.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const Vec2 ca = targets[a].Center(), cb = targets[b].Center();
    if (std::fabs(ca.y - cb.y) > kRowTolerance) return ca.y < cb.y;
    return ca.x < cb.x;
  });
  return order;
}

std::optional<size_t> FocusNavigator::Move(const std::vector<Rect>& targets, std::optional<size_t> from,
                                           FocusMove move) {
  if (targets.empty()) return std::nullopt;
  const std::vector<size_t> order = ReadingOrder(targets);
  // An index past the end counts as no focus.
  if (!from || *from >= targets.size()) return order.front();
  if (move == FocusMove::Next || move == FocusMove::Previous) {
    const auto at = static_cast<size_t>(std::find(order.begin(), order.end(), *from) - order.begin());
    const size_t n = order.size();
    // Adding n before subtracting keeps the unsigned value from wrapping below zero: with n = 4,
    // Previous from 0 gives 3.
    return order[move == FocusMove::Next ? (at + 1) % n : (at + n - 1) % n];
  }
  const Vec2 dir = move == FocusMove::Up     ? Vec2{0, -1}
                   : move == FocusMove::Down ? Vec2{0, 1}
                   : move == FocusMove::Left ? Vec2{-1, 0}
                                             : Vec2{1, 0};
  const Vec2 here = targets[*from].Center();
  std::optional<size_t> best;
  float bestScore = std::numeric_limits<float>::max();
  for (size_t i = 0; i < targets.size(); ++i) {
    if (i == *from) continue;
    const Vec2 c = targets[i].Center();
    // Distance in the arrow's direction and sideways from it, both from centre to centre.
    const float along = (c.x - here.x) * dir.x + (c.y - here.y) * dir.y;
    const float across = std::fabs((c.x - here.x) * dir.y - (c.y - here.y) * dir.x);
    if (along <= 0.5f || across > 2 * along) continue;  // not that way
    // Off-line buttons count as farther, so a move keeps to its row or column where it can.
    const float score = along + 2 * across;
    // A button 100 along and 0 across scores 100 and beats one 60 along and 30 across, which
    // scores 120. Equal scores keep the lower index.
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best ? best : from;
}

}  // namespace engine
