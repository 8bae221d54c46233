// SIGTERM and SIGINT (a desktop logging out, Ctrl+C in a terminal) end the game the way closing
// the window does: the run loop stops after the frame it is in and the profile is closed.
#pragma once

namespace app {

// Installs the handlers; a second signal of the same kind ends the process at once.
void CatchQuitSignals();
// A quit signal came since CatchQuitSignals.
bool QuitSignalled();

}  // namespace app
