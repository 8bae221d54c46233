#include "engine/audio/Audio.h"

namespace engine {

Audio::Audio(const EngineConfig& config) { (void)config; }
void Audio::EndFrame() {}

}  // namespace engine
