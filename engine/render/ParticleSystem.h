// Burst emitter simulated in world space: every Play() emits `count` particles at once from the
// object's position, with optional sub-emitters that burst together with it.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleMaterial.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleStopAction { None, Disable, Destroy };

class ParticleSystem : public Renderer {
 public:
  // Inclusive range; each particle draws its value from it with the engine's Random.
  struct Range {
    float min = 0, max = 0;
  };
  struct Particle {
    Vec2 position, velocity;               // world units, units per second
    float age = 0, lifetime = 1;           // seconds
    float rotation = 0, angularSpeed = 0;  // degrees, degrees per second, counter-clockwise
    float startSize = 0, endSize = 0;      // world units
  };

  int count = 20;
  Range lifetime{0.5f, 1.0f};
  Range startSpeed{2, 4};
  // Emission direction in degrees relative to the object's world rotation (90 = up), spread
  // evenly over spreadDegrees around it; 360 sprays in every direction.
  float directionDegrees = 90;
  float spreadDegrees = 360;
  float emitRadius = 0;  // particles start anywhere in this circle around the object
  Vec2 gravity{0, 0};    // world units per second squared
  // One pick per particle places it within both ranges alike, so a big particle stays big.
  Range startSize{0.2f, 0.2f};
  Range endSize{0.2f, 0.2f};
  Color startColor = Color::White();
  Color endColor = Color::White();
  Range startRotation{0, 0};
  Range angularSpeed{0, 0};
  std::shared_ptr<ParticleMaterial> material;
  // Systems that burst whenever this one does, usually on child objects. Add them with
  // AddSubEmitter, which keeps them from playing on their own.
  std::vector<Ref<ParticleSystem>> subEmitters;
  // Bursts on the first frame unless Play() was called before.
  bool playOnAwake = true;
  // What happens once this system and its sub-emitters have no particles left after playing.
  ParticleStopAction stopAction = ParticleStopAction::None;

  // Emits a burst now, and one from every sub-emitter.
  void Play();
  // Removes every live particle (sub-emitters too).
  void Clear();
  // Particles alive on this system.
  bool isPlaying() const { return !_particles.empty(); }
  // Particles alive on this system or any sub-emitter.
  bool IsAlive() const;
  int particleCount() const { return static_cast<int>(_particles.size()); }
  const std::vector<Particle>& particles() const { return _particles; }
  void AddSubEmitter(ParticleSystem* system);
  ParticleSystem* subEmitter(int index) const;

  void Start() override;
  void Update() override;
  void Draw(SdlPainter& painter) override;

 private:
  void Emit();
  void Simulate(float dt);

  std::vector<Particle> _particles;
  bool _played = false;
};

}  // namespace engine
