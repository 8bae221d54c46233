/*
 * Keeps each enabled canvas in its world's roster, answers whether it heads its own tree, and
 * gives the logical screen size, 450 by 800 when no Graphics is current.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"

namespace engine {

Vec2 Canvas::ScreenSize() {
  const Graphics* graphics = Graphics::Current();
  return graphics ? graphics->LogicalSize() : Vec2{450, 800};
}

bool Canvas::isRootCanvas() const {
  for (const Object* o = gameObject().parent(); o; o = o->parent())
    if (const Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas::~Canvas() { OnDisable(); }

// Enabled canvases are in their world's roster, where the event system finds them.
void Canvas::OnEnable() {
  if (!_world) return;
  // Removing first keeps a canvas that is enabled twice from being listed twice.
  _world->roster<Canvas>().Remove(this);
  _world->roster<Canvas>().Add(this);
}

void Canvas::OnDisable() {
  if (_world) _world->roster<Canvas>().Remove(this);
}

}  // namespace engine
