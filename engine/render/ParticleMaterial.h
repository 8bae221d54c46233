// The texture of particle systems, shared by reference: changing mainTexture changes every
// system that holds this material.
#pragma once
#include <string>

namespace engine {

struct ParticleMaterial {
  std::string mainTexture;  // sprite resource path; empty draws plain squares
};

}  // namespace engine
