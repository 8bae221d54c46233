/*
 * Keeps each renderer on its world's roster from JoinWorld until destruction, and builds a sorted
 * list of those to draw from that roster.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

Renderer::Renderer() = default;

Renderer::~Renderer() {
  // The world must still be alive here.
  if (_world) _world->roster<Renderer>().Remove(this);
}

void Renderer::JoinWorld(World& world) {
  _world = &world;
  _creationIndex = world.roster<Renderer>().Add(this);
}

std::vector<Renderer*> Renderer::InDrawOrder(World& world) {
  const std::vector<Renderer*>& all = world.roster<Renderer>().members();
  std::vector<Renderer*> out;
  out.reserve(all.size());
  for (Renderer* r : all)
    if (r->isActiveAndEnabled() && !r->gameObject().IsDestroyed()) out.push_back(r);
  // std::sort is not stable, so the creation index is what keeps equal sorting orders from
  // swapping between frames.
  std::sort(out.begin(), out.end(), [](const Renderer* a, const Renderer* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->_creationIndex < b->_creationIndex;
  });
  return out;
}

}  // namespace engine
