// Base of the components drawn in the world: sorted by sortingOrder, then by creation order.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class SdlPainter;

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  int sortingOrder = 0;

  uint64_t creationIndex() const { return _creationIndex; }
  // Draws with painter.worldToPixel(); called only while active and enabled.
  virtual void Draw(SdlPainter& painter) = 0;

  // Every live renderer, in no particular order.
  static const std::vector<Renderer*>& All() { return _all; }
  // The ones to draw this frame, in drawing order.
  static std::vector<Renderer*> InDrawOrder();

 private:
  uint64_t _creationIndex;
  static inline std::vector<Renderer*> _all;
  static inline uint64_t _nextIndex = 1;
};

}  // namespace engine
