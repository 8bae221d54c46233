// Orthographic 2D camera. Screen coordinates are logical points (origin top-left, y down);
// world coordinates are y up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class World;

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  float orthographicSize = 5;  // half the visible height, world units
  Color backgroundColor = Color::Hex(0x1d2336);

  // The first active and enabled camera of the current world, in creation order; nullptr when
  // there is none.
  static Camera* main();
  static Camera* First(World& world);

  // Visible world size: height is twice the orthographic size, width follows the screen's
  // aspect ratio.
  float visibleHeight() const { return 2 * orthographicSize; }
  float visibleWidth() const;
  // Size of the screen the camera draws to, in logical points.
  float pixelHeight() const;
  float pixelWidth() const;

  Vec2 WorldToScreen(Vec3 world) const;
  Vec3 ScreenToWorld(Vec2 screen) const;
  // World units to logical points; `withShake` adds the current shake offset (drawing only:
  // layout and input use the steady camera).
  Affine WorldToLogical(bool withShake = false) const;

  // A short decaying shake of the drawn picture.
  void Shake(float durationSeconds, float amplitudeWorld);
  Vec2 shakeOffset() const { return _shakeOffset; }
  bool shaking() const { return _shakeLeft > 0; }

  void Update() override;

 protected:
  void JoinWorld(World& world) override;

 private:
  World* _world = nullptr;
  float _shakeDuration = 0;
  float _shakeLeft = 0;
  float _shakeAmplitude = 0;
  Vec2 _shakeOffset;
};

}  // namespace engine
