/*
 * Carries one subsystem start from Begin to exactly one stop, made by the backend if the device
 * opened, else by the destructor. Take and the destructor join the worker before they touch
 * `_backend`.
 */
#include "engine/audio/MixerOpener.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <string>

#include "engine/audio/MixerBackend.h"

namespace engine {

namespace {
void ReportNoDevice(const std::string& error) {
  spdlog::warn("Audio: no sound device ({}); the game runs without sound", error);
}
}  // namespace

std::unique_ptr<MixerOpener> MixerOpener::Begin(bool quiet) {
  std::string error;
  if (MixerBackend::StartSubsystem(&error)) return std::unique_ptr<MixerOpener>(new MixerOpener(quiet));
  if (!quiet) ReportNoDevice(error);
  return nullptr;
}

MixerOpener::~MixerOpener() {
  _worker.Join();
  if (_backend) {
    _backend.reset();  // closes the device and stops the subsystem itself
  } else if (!_handedOver) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

MixerOpener::MixerOpener(bool quiet) {
  // Started in the body, not the initialiser list: `_worker` is declared first, so the task could
  // otherwise run before `_finished` and `_backend` are constructed.
  _worker = BackgroundTask([this, quiet] {
    std::string error;
    _backend = MixerBackend::OpenDevice(&error);
    if (_backend) {
      spdlog::info("Audio: {} Hz, {} channels, {} voices", _backend->frequency(), _backend->channels(),
                   MixerBackend::kChannels);
    } else if (!quiet) {
      ReportNoDevice(error);
    }
    _finished.store(true, std::memory_order_release);
  });
}

std::unique_ptr<MixerBackend> MixerOpener::Take() {
  _worker.Join();
  // Set before the move empties `_backend`; otherwise the destructor would stop the subsystem
  // under the caller's live backend.
  if (_backend) _handedOver = true;
  return std::move(_backend);
}

}  // namespace engine
