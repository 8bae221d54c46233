#include "engine/platform/Storage.h"

#include <emscripten.h>

namespace engine::Storage {

// IndexedDB's own transactions are strictly durable; there is nothing more to sync.
void Track(const std::filesystem::path&) {}

void OnWorker(std::function<void()>) {}

// The copy to IndexedDB is started at once; writes made while one is under way are taken by
// the next (see profile.js).
void Written() {
  EM_ASM({
    if (Module.splinterSaveProfile) Module.splinterSaveProfile();
  });
}

}  // namespace engine::Storage
