// The pictures the play scene and its screens draw, at the largest size each is drawn at, so the
// home screen can have them rasterised before the first run needs them.
#pragma once
#include <vector>

#include "engine/render/RasterAhead.h"

namespace game {

struct LevelData;

std::vector<engine::PictureNeed> PlayScenePictures(const LevelData& data, engine::Vec2 screenPoints);
// Starts making them ahead (see engine::Graphics::PrepareAhead); nothing without an engine.
void PreparePlayScenePictures();

}  // namespace game
