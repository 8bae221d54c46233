// Services of the device the game runs on. On the desktop a vibration is a short shake of the
// main camera.
#pragma once
#include <string>

#include "engine/core/Installed.h"

namespace engine {

struct EngineConfig;

// What the device keeps for one engine; the engine installs it.
class DeviceState : public Installed<DeviceState> {
 public:
  explicit DeviceState(const EngineConfig& config);

  bool headless;
  std::string appIdentifier;
  int targetFrameRate = 60;
  int vSyncCount = 0;
};

// Static front doors to the installed device; with no engine running they do nothing and read
// the defaults.
class Device {
 public:
  static constexpr float kShakeSeconds = 0.15f;
  static constexpr int kVibrateMilliseconds = 150;
  static constexpr float kShakeAmplitude = 0.06f;  // world units

  static void Vibrate();
  // Opens the address in the user's browser; headless runs only log it.
  static void OpenURL(const std::string& url);
  static void Quit();
  static std::string applicationIdentifier();

  // Stored for the game to read back; the loop always runs at 60 frames per second without
  // vsync, which are the values the game asks for.
  static int targetFrameRate();
  static void targetFrameRate(int framesPerSecond);
  static int vSyncCount();
  static void vSyncCount(int count);
};

}  // namespace engine
