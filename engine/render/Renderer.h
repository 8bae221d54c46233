// Base of the components drawn in the world: sorted by sortingOrder, then by creation order.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class SdlPainter;
class World;

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  int sortingOrder = 0;

  // Draws with painter.worldToPixel(); called only while active and enabled.
  virtual void Draw(SdlPainter& painter) = 0;

  // The renderers of `world` to draw this frame, in drawing order.
  static std::vector<Renderer*> InDrawOrder(World& world);

 protected:
  void JoinWorld(World& world) override;

 private:
  World* _world = nullptr;
  uint64_t _creationIndex = 0;
};

}  // namespace engine
