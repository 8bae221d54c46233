/*
 * Maps between world units and logical screen points, and adds a fading shake. WorldToLogical
 * holds the mapping; WorldToScreen applies it and ScreenToWorld inverts it. JoinWorld enters the
 * camera in its world's roster, where First looks for an active one. Shake starts a timer, and
 * Update turns it into the offset that WorldToLogical can add.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {

Vec2 ScreenSize() { return Graphics::Current() ? Graphics::Current()->LogicalSize() : Vec2{450, 800}; }

}  // namespace

Camera::Camera() = default;

Camera::~Camera() {
  // Leaves the roster so First cannot meet a destroyed camera; one that never joined has nothing
  // to leave.
  if (_world) _world->roster<Camera>().Remove(this);
}

void Camera::JoinWorld(World& world) {
  _world = &world;
  world.roster<Camera>().Add(this);
}

Camera* Camera::main() {
  Runtime* runtime = Runtime::Current();
  return runtime ? First(runtime->world()) : nullptr;
}

Camera* Camera::First(World& world) {
  for (Camera* c : world.roster<Camera>().members())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

float Camera::pixelHeight() const { return ScreenSize().y; }
float Camera::pixelWidth() const { return ScreenSize().x; }

float Camera::visibleWidth() const {
  const Vec2 s = ScreenSize();
  return s.y > 0 ? visibleHeight() / s.y * s.x : 0;
}

Affine Camera::WorldToLogical(bool withShake) const {
  const Vec2 s = ScreenSize();
  // orthographicSize is half the visible height: at 5 on an 800-high screen, one unit spans 80
  // points. The y scale below is negative because screen y grows downwards.
  const float ppu = orthographicSize > 0 ? s.y / (2 * orthographicSize) : 0;
  Vec2 centre = gameObject().position().xy();
  if (withShake) centre = centre + _shakeOffset;
  return {ppu, 0, 0, -ppu, s.x * 0.5f - centre.x * ppu, s.y * 0.5f + centre.y * ppu};
}

Vec2 Camera::WorldToScreen(Vec3 world) const { return WorldToLogical().Apply(world.xy()); }

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
  const Vec2 w = WorldToLogical().Inverse().Apply(screen);
  return {w.x, w.y, 0};
}

void Camera::Shake(float durationSeconds, float amplitudeWorld) {
  _shakeDuration = std::max(durationSeconds, 0.0f);
  _shakeLeft = _shakeDuration;
  _shakeAmplitude = amplitudeWorld;
}

void Camera::Update() {
  if (_shakeLeft <= 0) {
    _shakeOffset = {};
    return;
  }
  _shakeLeft = std::max(0.0f, _shakeLeft - Time::deltaTime());
  // Two unrelated frequencies so the picture wobbles rather than swinging on a line; no
  // random draws, so a shake never shifts the game's random sequence.
  const float t = _shakeDuration - _shakeLeft;
  // Fades in a straight line: 0.1 s into a 0.5 s shake, 0.8 of the amplitude is left.
  const float fade = _shakeDuration > 0 ? _shakeLeft / _shakeDuration : 0;
  _shakeOffset = Vec2{std::sin(t * 97.0f), std::cos(t * 73.0f)} * (_shakeAmplitude * fade);
}

}  // namespace engine
