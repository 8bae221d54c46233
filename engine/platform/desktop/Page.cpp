/*
 * Answers for a build without a page: callbacks are dropped uncalled, and queries return fixed
 * results.
 */
#include "engine/platform/Page.h"

namespace engine::Page {

void OnDumpState(std::function<std::string()>) {}
void OnRecording(std::function<std::string()>) {}
void StartingUp(size_t, size_t) {}
void FrameDrawn() {}
// True from the first call, so no load waits on it.
bool SceneDataReady(const std::string&) { return true; }
bool Vibrate(int) { return false; }
bool SoundArrives(const std::string&) { return false; }
std::optional<std::vector<int16_t>> TakeArrivedSound(const std::string&) { return std::nullopt; }

}  // namespace engine::Page
