#include "engine/platform/RunLoop.h"

#include <emscripten.h>
#include <spdlog/spdlog.h>

#include <exception>
#include <utility>

namespace engine {

namespace {

using Iteration = std::function<std::optional<LoopClock::time_point>()>;

struct Loop {
  Iteration iteration;
  Iteration next;  // takes over at the start of the next pass
  bool running = false;
  bool abandoned = false;
};

Loop& TheLoop() {
  static Loop loop;
  return loop;
}

// Called on each of the browser's animation frames; the iteration paces itself by the clock,
// so the time it asks to wake at only matters for stopping.
// An exception escaping a frame stops the loop with its message in the console, where the
// browser alone would show only a number.
// A page cannot close itself: when the game quits, the page says so instead.
void OnAnimationFrame() {
  Loop& loop = TheLoop();
  try {
    // Swapped between passes, never while the old iteration runs.
    if (loop.next) loop.iteration = std::exchange(loop.next, nullptr);
    const bool goOn = loop.iteration().has_value();
    if (loop.abandoned) {
      emscripten_cancel_main_loop();
      return;
    }
    if (goOn) return;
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
  Loop& loop = TheLoop();
  if (loop.running) {
    loop.next = std::move(iteration);
    return;
  }
  loop.running = true;
  loop.iteration = std::move(iteration);
  // 0 frames per second: the browser's requestAnimationFrame rate. The caller's stack is kept
  // as it is, since the objects it owns live on while the loop runs.
  emscripten_set_main_loop(OnAnimationFrame, 0, 1);
}

// Set from the loop's timing as it is, not as last set here: SDL sets it too (a renderer
// without vsync asks for zero-delay timeouts, which the browser spaces 4 ms apart).
void IterateAtOnce(bool on) {
  int mode = 0;
  int value = 0;
  emscripten_get_main_loop_timing(&mode, &value);
  if (on ? mode == EM_TIMING_SETIMMEDIATE : mode == EM_TIMING_RAF && value == 1) return;
  if (on)
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  else
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

bool LoopReturns() { return false; }

void AbandonLoop() { TheLoop().abandoned = true; }

}  // namespace engine
