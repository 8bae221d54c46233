/*
 * Does nothing, as desktop files need no second copy.
 */
#include "engine/platform/Storage.h"

namespace engine::Storage {

void Written() {}

}  // namespace engine::Storage
