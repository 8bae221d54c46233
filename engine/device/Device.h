// Services of the device the game runs on. On the desktop a vibration is a short shake of the
// main camera.
#pragma once
#include <string>

namespace engine {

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
  static int targetFrameRate() { return _targetFrameRate; }
  static void targetFrameRate(int framesPerSecond);
  static int vSyncCount() { return _vSyncCount; }
  static void vSyncCount(int count);

 private:
  static inline int _targetFrameRate = 60;
  static inline int _vSyncCount = 0;
};

}  // namespace engine
