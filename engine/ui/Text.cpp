/*
 * Draws a label as up to three layers, from back to front: shadow, outline, face. Draw() gathers
 * what the picture depends on into a Look, and only a changed Look causes a new layout and new
 * cache keys. Layout and rendering work in pixels, placement in points, and the painter's scale
 * converts between them. The keys and the layout belong to the stored Look, so they must be
 * replaced together.
 */
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/render/Painter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiNode.h"

namespace engine {

namespace {
FontLibrary& Fonts() { return EventSystem::Current()->fonts(); }  // text is drawn only in an engine
int Pixels(float points, float scale) { return static_cast<int>(std::lround(points * scale)); }
}  // namespace

FontLibrary::Layout Text::Measure(int pixelSize, int wrapPixels) const {
  return Fonts().LayOut(_text, font, pixelSize, wrapPixels, lineSpacing);
}

// At scale 1 a pixel equals a point, so the width needs no conversion; wrap width 0 means no
// wrapping.
float Text::preferredWidth() const { return static_cast<float>(Measure(Pixels(fontSize, 1), 0).width); }

float Text::preferredHeight() const { return static_cast<float>(Measure(Pixels(fontSize, 1), 0).height); }

void Text::Relayout(const Look& look) {
  _look = look;
  _layout = Measure(look.pixelSize, look.wrapPixels);
  // Only the horizontal part of the alignment enters the key: the vertical part moves the finished
  // picture without changing it.
  const std::string key = fmt::format("ui-text|{}|{}|{}|{:.3f}|{:.3f}|{}", look.font, look.pixelSize, look.wrapPixels,
                                      look.lineSpacing, AnchorFraction(look.alignment).x, look.text);
  _faceKey = key + "|face";
  _outlineKey = fmt::format("{}|outline{}", key, look.outlinePixels);
}

void Text::Draw(Painter& painter, const UiNode& node, Color tint) {
  if (_text.empty()) return;
  const Color face = Tinted(color(), tint);
  if (face.a <= 0) return;
  // Sizes are divided by this below, so a scale of zero must not get through.
  const float scale = painter.PixelScale() > 0 ? painter.PixelScale() : 1.0f;
  // A wrap width of 0 stands for no wrapping, so a very narrow rectangle is raised to one pixel to
  // keep wrapping on.
  const Look look{_text,
                  font,
                  std::max(1, Pixels(fontSize, scale)),
                  wrap ? std::max(1, static_cast<int>(node.size.x * scale)) : 0,
                  Pixels(outlineWidth, scale),
                  lineSpacing,
                  alignment};
  // The stored Look starts with an empty text and empty labels have returned above, so the first
  // drawing always lays out.
  if (!(look == _look)) Relayout(look);
  if (_layout.lines.empty()) return;

  const Vec2 size{static_cast<float>(_layout.width) / scale, static_cast<float>(_layout.height) / scale};
  const Vec2 align = AnchorFraction(alignment);
  const Rect local{(node.size.x - size.x) * align.x, (node.size.y - size.y) * align.y, size.x, size.y};
  const float angle = node.angleDegrees();
  FontLibrary& fonts = Fonts();
  auto drawLayer = [&](const std::string& key, int outlinePx, const Rect& rect, Color c) {
    painter.DrawSurface(
        key, [&] { return fonts.Render(_layout, font, look.pixelSize, outlinePx, align.x); }, node.ScreenRect(rect),
        angle, c);
  };
  if (shadowOffset.x != 0 || shadowOffset.y != 0) {
    // The shadow fades with the text: its alpha 0.5 on a half-transparent face becomes 0.25.
    const Color shadow{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * face.a};
    drawLayer(_faceKey, 0, {local.x + shadowOffset.x, local.y + shadowOffset.y, local.w, local.h}, shadow);
  }
  if (look.outlinePixels > 0) {
    // The outlined picture is larger by the outline on each side, so its rectangle grows equally
    // to keep the glyphs aligned with the face: 3 pixels at scale 2 are 1.5 points.
    const float o = static_cast<float>(look.outlinePixels) / scale;
    const Color ring{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * face.a};
    drawLayer(_outlineKey, look.outlinePixels, {local.x - o, local.y - o, local.w + 2 * o, local.h + 2 * o}, ring);
  }
  drawLayer(_faceKey, 0, local, face);
}

}  // namespace engine
