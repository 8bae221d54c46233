#include "engine/platform/Page.h"

namespace engine::Page {

void OnDumpState(std::function<std::string()>) {}
void FrameDrawn() {}

}  // namespace engine::Page
