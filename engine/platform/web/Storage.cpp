#include "engine/platform/Storage.h"

#include <emscripten.h>

namespace engine::Storage {

// The copy to IndexedDB is started at once; writes made while one is under way are taken by
// the next (see profile.js).
void Written() {
  EM_ASM({
    if (Module.splinterSaveProfile) Module.splinterSaveProfile();
  });
}

}  // namespace engine::Storage
