// Opens the SDL2_mixer device on a worker thread, so the window and the first frame do not wait
// for the sound server. SDL's subsystem start and stop are not thread-safe, so those stay on
// the main thread; only the device itself opens on the worker. The outcome goes to the log
// ("Audio: ..."), from the thread that learns it.
#pragma once
#include <atomic>
#include <memory>

#include "engine/platform/BackgroundTask.h"

namespace engine {

class MixerBackend;

class MixerOpener {
 public:
  // Main thread: starts SDL's audio subsystem, then the worker that opens the device; nullptr
  // when the subsystem does not start.
  // `quiet` leaves a failure out of the log (a device looked for again).
  static std::unique_ptr<MixerOpener> Begin(bool quiet = false);
  // Waits for the worker; stops the subsystem unless a backend took it over.
  ~MixerOpener();
  MixerOpener(const MixerOpener&) = delete;
  MixerOpener& operator=(const MixerOpener&) = delete;

  // True once the worker is done; Take() then returns at once.
  bool finished() const { return _finished.load(std::memory_order_acquire); }
  // Waits for the worker. The backend, which then owns the subsystem; nullptr when the device
  // did not open or was taken before.
  std::unique_ptr<MixerBackend> Take();

 private:
  explicit MixerOpener(bool quiet);

  BackgroundTask _worker;
  std::atomic<bool> _finished{false};
  std::unique_ptr<MixerBackend> _backend;  // written by the worker before _finished
  bool _handedOver = false;
};

}  // namespace engine
