/*
 * Works through a list of start-up stages with a single cursor, either in one blocking loop or one
 * step per pass of the run loop. Both ways go through RunNext, so a stage behaves alike in each.
 */
#include "app/StagedStart.h"

#include <memory>

#include "engine/platform/Page.h"
#include "engine/platform/RunLoop.h"

namespace app {

bool StagedStart::RunNext() {
  if (_exitCode || _next >= _stages.size()) return false;
  const int outcome = _stages[_next]();
  // The cursor stays put, so the next call runs this same stage again.
  if (outcome == kAgain) return true;
  if (outcome != kNext) {
    _exitCode = outcome;
    return false;
  }
  ++_next;
  return _next < _stages.size();
}

std::optional<int> StagedStart::RunAll() {
  while (RunNext()) {
  }
  return _exitCode;
}

void StagedStart::RunInPasses(std::function<void()> then, std::function<void()> stopped) {
  // Shared ownership lets the stages outlive this call, since the loop's later passes still need
  // them.
  auto start = std::make_shared<StagedStart>(std::move(*this));
  engine::RunLoop([start, then = std::move(then),
                   stopped = std::move(stopped)]() mutable -> std::optional<engine::LoopClock::time_point> {
    // Each pass a task of its own, at once, not at the next animation frame.
    engine::IterateAtOnce(true);
    const bool more = start->RunNext();
    engine::Page::StartingUp(start->done(), start->size());
    if (more) return engine::LoopClock::now();
    if (start->exitCode()) {
      engine::AbandonLoop();
      stopped();
    } else {
      then();
    }
    return engine::LoopClock::now();
  });
}

}  // namespace app
