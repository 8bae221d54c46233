// The window and renderer, or an off-screen renderer for headless screenshots.
#pragma once

namespace engine {

struct EngineConfig;
class World;

class Graphics {
 public:
  explicit Graphics(const EngineConfig& config);
  bool RenderRequested() const { return false; }
  void Render(World& world);
};

}  // namespace engine
