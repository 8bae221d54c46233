// The application's frame loop as the platform runs it. `iteration` does one pass of work and
// returns when it wants the next one, or nothing to stop. The desktop sleeps until then; the
// browser hands control back and is called again on its next animation frame, so the first
// RunLoop there never returns to its caller. A RunLoop called from inside a pass of a running
// loop returns at once: its iteration takes over from the next pass.
#pragma once
#include <chrono>
#include <functional>
#include <optional>

namespace engine {

using LoopClock = std::chrono::steady_clock;

void RunLoop(std::function<std::optional<LoopClock::time_point>()> iteration);
// While nothing is shown yet, the browser calls the iteration again as soon as the page has had
// its turn (each pass a task of its own), not at its next animation frame. Nothing on the desktop,
// whose loop wakes at the time the iteration asks for.
void IterateAtOnce(bool on);
// True where RunLoop returns once its iteration stops (the desktop); false in the browser.
bool LoopReturns();
// Stops the loop after the pass under way without the page's goodbye: start-up failed, and the
// page shows why. Nothing on the desktop.
void AbandonLoop();

}  // namespace engine
