// The pictures the play scene and its screens draw, at the largest size each is drawn at, so the
// home screen can have them rasterised before the first run needs them.
#pragma once
#include <string>
#include <vector>

#include "engine/render/RasterAhead.h"

namespace game {

struct LevelData;

std::vector<engine::PictureNeed> PlayScenePictures(const LevelData& data, engine::Vec2 screenPoints);
// Starts making them ahead (see engine::Graphics::PrepareAhead); nothing without an engine.
void PreparePlayScenePictures();
// A log just spawned is drawn from its next frames on, growing in with what stands on its rim:
// its pictures are made ahead of everything else still queued.
void PrepareSpawnedLogPictures(const std::string& logPicture);

}  // namespace game
