#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"

namespace engine {

Vec2 Canvas::ScreenSize() {
  if (!Engine::Exists()) return {450, 800};
  const EngineConfig& c = Engine::Get().config();
  return {static_cast<float>(c.width), static_cast<float>(c.height)};
}

bool Canvas::isRootCanvas() const {
  for (const Object* o = gameObject().parent(); o; o = o->parent())
    if (const Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

void Canvas::OnEnable() {
  if (Engine::Exists()) Engine::Get().events().AddCanvas(this);
}

void Canvas::OnDisable() {
  if (Engine::Exists()) Engine::Get().events().RemoveCanvas(this);
}

}  // namespace engine
