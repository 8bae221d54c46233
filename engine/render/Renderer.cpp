#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine {

Renderer::Renderer() : _creationIndex(_nextIndex++) { _all.push_back(this); }

Renderer::~Renderer() { std::erase(_all, this); }

std::vector<Renderer*> Renderer::InDrawOrder() {
  std::vector<Renderer*> out;
  out.reserve(_all.size());
  for (Renderer* r : _all)
    if (r->isActiveAndEnabled() && !r->gameObject().IsDestroyed()) out.push_back(r);
  std::sort(out.begin(), out.end(), [](const Renderer* a, const Renderer* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->_creationIndex < b->_creationIndex;
  });
  return out;
}

}  // namespace engine
