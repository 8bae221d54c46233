// The root of a UI tree: a screen-space overlay covering the logical screen, drawn after the
// world. Canvases draw in sortingOrder (lower first; ties in creation order). A canvas under
// another canvas is part of that canvas's tree and its sortingOrder is not used.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class World;

class Canvas : public Component {
 public:
  ~Canvas() override;

  int sortingOrder = 0;

  // The logical screen in points (450 x 800 unless the engine is configured otherwise).
  static Vec2 ScreenSize();
  // No enabled canvas above it.
  bool isRootCanvas() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void JoinWorld(World& world) override { _world = &world; }

 private:
  World* _world = nullptr;
};

}  // namespace engine
