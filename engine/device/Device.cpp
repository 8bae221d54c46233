#include "engine/device/Device.h"

#include <SDL_error.h>
#include <SDL_misc.h>
#include <spdlog/spdlog.h>

#include "engine/core/Engine.h"
#include "engine/platform/Page.h"
#include "engine/render/Camera.h"

namespace engine {

void Device::Vibrate() {
  spdlog::info("vibrate");
  if (Page::Vibrate(kVibrateMilliseconds)) return;
  if (Camera* camera = Camera::main()) camera->Shake(kShakeSeconds, kShakeAmplitude);
}

void Device::OpenURL(const std::string& url) {
  if (!Engine::Exists() || Engine::Get().config().headless) {
    spdlog::info("open URL (headless, not opened): {}", url);
    return;
  }
  spdlog::info("open URL: {}", url);
  if (SDL_OpenURL(url.c_str()) != 0) spdlog::warn("could not open {}: {}", url, SDL_GetError());
}

void Device::Quit() {
  if (Engine::Exists()) Engine::Get().Quit();
}

std::string Device::applicationIdentifier() {
  return Engine::Exists() ? Engine::Get().config().appIdentifier : std::string();
}

void Device::targetFrameRate(int framesPerSecond) {
  _targetFrameRate = framesPerSecond;
  if (framesPerSecond != 60 && framesPerSecond > 0)
    spdlog::info("target frame rate {} stored; the loop runs at 60", framesPerSecond);
}

void Device::vSyncCount(int count) {
  _vSyncCount = count;
  if (count != 0) spdlog::info("vsync count {} stored; the loop paces itself without vsync", count);
}

}  // namespace engine
