// Templates of a log and of its particle effects. A log template is the design record plus the
// factory that builds a log object from it; each copy gets its own copies of the records.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Prefab.h"
#include "engine/render/ParticleMaterial.h"
#include "game/level/LevelVariation.h"
#include "game/level/RotationVariation.h"

namespace game {

// A particle effect template. The materials are shared: changing a texture here changes every
// copy made afterwards and every template that shares the material.
struct BurstTemplate {
  engine::Prefab prefab;
  std::shared_ptr<engine::ParticleMaterial> material;
  std::vector<std::shared_ptr<engine::ParticleMaterial>> subMaterials;  // one per sub-effect
};

struct LogTemplate {
  std::string name;
  std::string picture;  // the template's own picture; a boss log keeps it
  int totalKnife = 5;
  std::vector<LevelVariation> RandomLevels;
  std::vector<RotationVariation> RandomRotation;
  bool isBoss = false;
  float radius = 1.2f;  // of the circle contact shape, in the log's own units
  std::shared_ptr<BurstTemplate> hitParticle;
  std::shared_ptr<BurstTemplate> splashParticle;
  std::shared_ptr<BurstTemplate> WoodSplatParticle;
  std::shared_ptr<engine::AudioClip> woodHitSfx;
  std::shared_ptr<engine::AudioClip> LasthitSfx;
  engine::Prefab prefab;  // builds a log from this record as it is when the copy is made
};

}  // namespace game
