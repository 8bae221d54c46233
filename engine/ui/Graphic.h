// Base of the widgets that draw (Image, Text): a colour, and whether the widget catches the
// pointer (raycastTarget).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Painter;
struct UiNode;

class Graphic : public Component {
 public:
  bool raycastTarget = true;

  Color color() const { return _color; }
  void color(Color value) { _color = value; }
  // The colour's alpha, for fades.
  float alpha() const { return _color.a; }
  void alpha(float value) { _color.a = Clamp01(value); }

  // Draws over `node`; `tint` multiplies the colour (canvas group alpha, button state).
  virtual void Draw(Painter& painter, const UiNode& node, Color tint) = 0;

  static Color Tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

 private:
  Color _color = Color::White();
};

}  // namespace engine
