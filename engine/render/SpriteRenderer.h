// Draws a sprite with its object's world transform (position, rotation, non-uniform scale).
#pragma once
#include <optional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() = default;
  // Loads the sprite by resource path ("Sprites/3/1").
  explicit SpriteRenderer(std::string_view spritePath);

  Sprite sprite;
  Color color = Color::White();  // tint; alpha fades the picture
  bool flipX = false;
  bool flipY = false;
  // World-unit size to draw at instead of the sprite's own.
  std::optional<Vec2> drawSize;

  // Size in world units before the object's transform.
  Vec2 size() const { return drawSize ? *drawSize : sprite.worldSize(); }
  // Axis-aligned world rectangle around the picture under its object's world transform.
  Rect bounds() const;
  // The picture's corners in world units: top-left, top-right, bottom-right, bottom-left.
  void WorldCorners(Vec2 out[4]) const;

  float alpha() const { return color.a; }
  void alpha(float value) { color.a = value; }

  void Draw(SdlPainter& painter) override;
};

}  // namespace engine
