/*
 * Emits particles in whole bursts, moves them once a frame and draws them as one batch of quads.
 * Play() appends a burst to whatever is still alive and passes the call on to the sub-emitters.
 * Update() moves only this system's own particles, then applies the stop action once neither it
 * nor its direct sub-emitters hold any. Draw() works out size and colour from each particle's age
 * and changes no simulation state.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/TextureCache.h"
#include "engine/render/detail/SdlPainter.h"

namespace engine {

namespace {

// Constant ranges take no draw, so adding a fixed setting does not shift the sequence.
float Pick(const ParticleSystem::Range& r) { return r.min == r.max ? r.min : Random::Range(r.min, r.max); }

Color LerpColor(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Lifetimes are whole numbers of frames more often than not; the slack keeps float sums of
// 1/60 from living one frame too long.
constexpr float kAgeSlack = 1e-4f;

}  // namespace

ParticleSystem* ParticleSystem::subEmitter(int index) const {
  if (index < 0 || index >= static_cast<int>(subEmitters.size())) return nullptr;
  return subEmitters[static_cast<size_t>(index)].get();
}

void ParticleSystem::Start() {
  if (playOnAwake && !_played) Play();
}

// Clearing playOnAwake only helps before the added system's Start() has run. Duplicates are kept:
// a system added twice bursts twice per Play().
void ParticleSystem::AddSubEmitter(ParticleSystem* system) {
  if (!system || system == this) return;
  system->playOnAwake = false;
  subEmitters.emplace_back(system);
}

// Sub-emitters play their own sub-emitters in turn, so the links must not form a loop; only a
// direct link to itself is skipped.
void ParticleSystem::Play() {
  _played = true;
  Emit();
  for (auto& sub : subEmitters)
    if (sub && sub.get() != this) sub->Play();
}

// _played stays set, so with a stop action the next Update() that finds nothing alive still
// carries it out.
void ParticleSystem::Clear() {
  _particles.clear();
  for (auto& sub : subEmitters)
    if (sub && sub.get() != this) sub->_particles.clear();
}

bool ParticleSystem::IsAlive() const {
  if (isPlaying()) return true;
  for (auto& sub : subEmitters)
    if (sub && sub.get() != this && sub->isPlaying()) return true;
  return false;
}

void ParticleSystem::Emit() {
  const Object& obj = gameObject();
  const Vec2 origin = obj.position().xy();
  const float baseDegrees = obj.rotation() + directionDegrees;
  // A negative count is raised to 0 first, since the cast would turn it into an enormous size; the
  // loop then emits nothing.
  _particles.reserve(_particles.size() + static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    Particle p;
    const float spread = std::clamp(spreadDegrees, 0.0f, 360.0f);
    // With a base of 90 and a spread of 60, angles fall between 60 and 120 degrees.
    const float angle = (baseDegrees + (spread > 0 ? Random::Range(-spread / 2, spread / 2) : 0.0f)) * kDegToRad;
    const float speed = Pick(startSpeed);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.position = origin;
    if (emitRadius > 0) {
      // The square root spreads the starts evenly over the circle's area: a draw of 0.25 gives
      // half the radius, which encloses a quarter of the area.
      const float r = emitRadius * std::sqrt(Random::value());
      const float a = Random::Range(0.0f, 360.0f) * kDegToRad;
      p.position = origin + Vec2{std::cos(a) * r, std::sin(a) * r};
    }
    p.lifetime = std::max(Pick(lifetime), 0.0f);
    const bool sized = startSize.min != startSize.max || endSize.min != endSize.max;
    // With start sizes 1 to 3 and end sizes 0 to 1, a k of 0.5 gives 2 shrinking to 0.5.
    const float k = sized ? Random::value() : 0.0f;
    p.startSize = Lerp(startSize.min, startSize.max, k);
    p.endSize = Lerp(endSize.min, endSize.max, k);
    p.rotation = Pick(startRotation);
    p.angularSpeed = Pick(angularSpeed);
    _particles.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  const auto ended = [](const Particle& p) { return p.age >= p.lifetime - kAgeSlack; };
  bool anyEnded = false;  // most frames none does: the list is then not walked a second time
  for (Particle& p : _particles) {
    p.age += dt;
    // Velocity changes before position, so gravity already moves a particle in its first step.
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.angularSpeed * dt;
    anyEnded |= ended(p);
  }
  if (anyEnded) std::erase_if(_particles, ended);
}

void ParticleSystem::Update() {
  Simulate(Time::deltaTime());
  // Tested after Simulate(), so the action comes in the same frame the last particle ends.
  // Clearing _played makes it happen once per Play().
  if (stopAction == ParticleStopAction::None || !_played || IsAlive()) return;
  _played = false;
  if (stopAction == ParticleStopAction::Destroy) {
    engine::Destroy(&gameObject());
  } else {
    gameObject().SetActive(false);
  }
}

void ParticleSystem::Draw(SdlPainter& painter) {
  if (_particles.empty()) return;
  const Affine& toPixel = painter.worldToPixel();
  const float unitPixels = toPixel.Scale().x;
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(_particles.size() * 4);
  // A picture keeps its proportions: the longer side is the particle's size.
  const bool textured = material && !material->mainTexture.empty();
  // A 200 x 100 picture gives {1, 0.5}.
  Vec2 shape{1, 1};
  if (textured) {
    const Vec2 native = painter.SpriteSize(material->mainTexture);
    if (native.x > 0 && native.y > 0)
      shape = native.x >= native.y ? Vec2{1, native.y / native.x} : Vec2{native.x / native.y, 1};
  }
  float largest = 0;
  for (const Particle& p : _particles) {
    // A zero lifetime counts as fully aged, which avoids dividing by zero.
    const float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f;
    const float half = Lerp(p.startSize, p.endSize, t) * 0.5f;
    const SDL_Color color = SdlPainter::ToSdl(LerpColor(startColor, endColor, t));
    if (half <= 0 || color.a == 0) continue;
    largest = std::max(largest, half * 2 * unitPixels);
    const float r = p.rotation * kDegToRad;
    const Vec2 dir{std::cos(r), std::sin(r)};
    const Vec2 ax = dir * (half * shape.x);
    const Vec2 ay = Vec2{-dir.y, dir.x} * (half * shape.y);
    // Top-left, top-right, bottom-right, bottom-left with world y up, matching the order of kUv,
    // whose v runs down.
    const Vec2 corners[4] = {p.position - ax + ay, p.position + ax + ay, p.position + ax - ay, p.position - ax - ay};
    constexpr SDL_FPoint kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      const Vec2 px = toPixel.Apply(corners[i]);
      vertices.push_back({{px.x, px.y}, color, kUv[i]});
    }
  }
  // Picked after the loop because one texture serves the whole batch, asked for at the size of the
  // largest particle drawn.
  const TexturePart texture =
      textured ? painter.textures().Sprite(material->mainTexture, {largest, largest}) : painter.textures().White();
  painter.DrawQuads(texture, vertices);
}

}  // namespace engine
