/*
 * Draws the sprite, or a plain rectangle when its path is empty, in the widget's colour times the
 * incoming tint.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/UiNode.h"

namespace engine {

namespace {

Rect Fit(Rect box, Vec2 native) {
  if (native.x <= 0 || native.y <= 0 || box.w <= 0 || box.h <= 0) return box;
  // The smaller ratio keeps the whole picture inside: 200 by 100 in a 100 by 100 box scales by 0.5
  // to 100 by 50, leaving 25 above and below.
  const float scale = std::min(box.w / native.x, box.h / native.y);
  const float w = native.x * scale, h = native.y * scale;
  return {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
}

}  // namespace

void Image::Draw(Painter& painter, const UiNode& node, Color tint) {
  const Color c = Tinted(color(), tint);
  if (c.a <= 0) return;
  Rect local{0, 0, node.size.x, node.size.y};
  if (_sprite.empty()) {
    painter.FillRect(node.ScreenRect(local), c);
    return;
  }
  if (preserveAspect) local = Fit(local, painter.SpriteSize(_sprite));
  const Rect rect = node.ScreenRect(local);
  if (type == ImageType::Filled) {
    painter.DrawSpriteFilled(_sprite, rect, c, fillMethod, _fillAmount);
  } else {
    painter.DrawSprite(_sprite, rect, node.angleDegrees(), c);
  }
}

}  // namespace engine
