#include "engine/tween/TweenManager.h"

namespace engine {

void TweenManager::Update(float deltaSeconds) { (void)deltaSeconds; }
void TweenManager::Clear() {}

}  // namespace engine
