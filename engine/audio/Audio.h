// The audio device: SDL2_mixer when windowed, a silent recorder when headless.
#pragma once

namespace engine {

struct EngineConfig;

class Audio {
 public:
  explicit Audio(const EngineConfig& config);
  void EndFrame();
};

}  // namespace engine
