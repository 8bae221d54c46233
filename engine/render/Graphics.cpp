#include "engine/render/Graphics.h"

namespace engine {

Graphics::Graphics(const EngineConfig& config) { (void)config; }
void Graphics::Render(World& world) { (void)world; }

}  // namespace engine
