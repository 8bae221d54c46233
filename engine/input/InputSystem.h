// Polls the platform's events once per frame (or takes scripted ones in headless runs).
#pragma once

namespace engine {

class Engine;
struct EngineConfig;

class InputSystem {
 public:
  explicit InputSystem(const EngineConfig& config);
  void Poll(Engine& engine);
};

}  // namespace engine
