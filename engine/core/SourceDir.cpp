/*
 * Returns the source path that the build supplies as a macro.
 */
#include "engine/core/SourceDir.h"

namespace engine {

const char* SourceDir() { return SPLINTER_SOURCE_DIR; }

}  // namespace engine
