/*
 * Answers device requests through whatever state, camera or runtime is installed at the moment of
 * the call; nothing is cached here, and each lookup may come back empty. The frame rate and vsync
 * setters only store a number for the getters to return, so neither changes how the loop runs.
 */
#include "engine/device/Device.h"

#include <SDL_error.h>
#include <SDL_misc.h>
#include <spdlog/spdlog.h>

#include "engine/core/EngineConfig.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Page.h"
#include "engine/render/Camera.h"

namespace engine {

DeviceState::DeviceState(const EngineConfig& config) : headless(config.headless), appIdentifier(config.appIdentifier) {}

void Device::Vibrate() {
  spdlog::info("vibrate");
  // The camera shakes only when the page did not take the vibration.
  if (Page::Vibrate(kVibrateMilliseconds)) return;
  if (Camera* camera = Camera::main()) camera->Shake(kShakeSeconds, kShakeAmplitude);
}

void Device::OpenURL(const std::string& url) {
  const DeviceState* device = DeviceState::Current();
  // With no state installed the address is logged as in a headless run.
  if (!device || device->headless) {
    spdlog::info("open URL (headless, not opened): {}", url);
    return;
  }
  spdlog::info("open URL: {}", url);
  if (SDL_OpenURL(url.c_str()) != 0) spdlog::warn("could not open {}: {}", url, SDL_GetError());
}

void Device::Quit() {
  if (Runtime* runtime = Runtime::Current()) runtime->RequestQuit();
}

std::string Device::applicationIdentifier() {
  const DeviceState* device = DeviceState::Current();
  return device ? device->appIdentifier : std::string();
}

int Device::targetFrameRate() {
  const DeviceState* device = DeviceState::Current();
  // 60 is also the initial value of the stored field.
  return device ? device->targetFrameRate : 60;
}

int Device::vSyncCount() {
  const DeviceState* device = DeviceState::Current();
  return device ? device->vSyncCount : 0;
}

void Device::targetFrameRate(int framesPerSecond) {
  if (DeviceState* device = DeviceState::Current()) device->targetFrameRate = framesPerSecond;
  // 30 is logged; 60, 0 and -1 are not.
  if (framesPerSecond != 60 && framesPerSecond > 0)
    spdlog::info("target frame rate {} stored; the loop runs at 60", framesPerSecond);
}

void Device::vSyncCount(int count) {
  if (DeviceState* device = DeviceState::Current()) device->vSyncCount = count;
  if (count != 0) spdlog::info("vsync count {} stored; the loop paces itself without vsync", count);
}

}  // namespace engine
