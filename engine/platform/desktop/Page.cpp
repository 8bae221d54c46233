#include "engine/platform/Page.h"

namespace engine::Page {

void OnDumpState(std::function<std::string()>) {}
void OnRecording(std::function<std::string()>) {}
void FrameDrawn() {}
bool SceneDataReady(const std::string&) { return true; }
bool Vibrate(int) { return false; }

}  // namespace engine::Page
