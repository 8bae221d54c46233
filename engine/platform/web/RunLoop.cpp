#include "engine/platform/RunLoop.h"

#include <emscripten.h>
#include <spdlog/spdlog.h>

#include <exception>

namespace engine {

namespace {

std::function<std::optional<LoopClock::time_point>()>& Iteration() {
  static std::function<std::optional<LoopClock::time_point>()> iteration;
  return iteration;
}

// Called on each of the browser's animation frames; the iteration paces itself by the clock,
// so the time it asks to wake at only matters for stopping.
// An exception escaping a frame stops the loop with its message in the console, where the
// browser alone would show only a number.
// A page cannot close itself: when the game quits, the page says so instead.
void OnAnimationFrame() {
  try {
    if (Iteration()()) return;
    emscripten_cancel_main_loop();
    EM_ASM({
      if (window.splinter && window.splinter.onQuit) window.splinter.onQuit();
    });
  } catch (const std::exception& e) {
    spdlog::critical("stopped: {}", e.what());
    emscripten_cancel_main_loop();
  }
}

}  // namespace

void RunLoop(std::function<std::optional<LoopClock::time_point>()> iteration) {
  Iteration() = std::move(iteration);
  // 0 frames per second: the browser's requestAnimationFrame rate. The caller's stack is kept
  // as it is, since the objects it owns live on while the loop runs.
  emscripten_set_main_loop(OnAnimationFrame, 0, 1);
}

void IterateAtOnce(bool on) {
  static bool atOnce = false;
  if (on == atOnce) return;
  atOnce = on;
  if (on)
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  else
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

}  // namespace engine
