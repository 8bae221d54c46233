#include "app/QuitSignals.h"

#include <csignal>

namespace app {

namespace {

volatile std::sig_atomic_t quitSignal = 0;

void OnQuitSignal(int signal) {
  quitSignal = 1;
  std::signal(signal, SIG_DFL);  // the next one is not held up if the game does not end
}

}  // namespace

void CatchQuitSignals() {
  quitSignal = 0;
  std::signal(SIGTERM, OnQuitSignal);
  std::signal(SIGINT, OnQuitSignal);
}

bool QuitSignalled() { return quitSignal != 0; }

}  // namespace app
