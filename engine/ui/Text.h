// A UTF-8 label in the bold display font (glyphs it lacks come from the fallback font),
// optionally outlined or with a drop shadow. Rendered at the painter's pixel scale and cached
// without its colour, so tints and fades cost nothing.
#pragma once
#include <string>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Text : public Graphic {
 public:
  // Labels let taps through to what lies under them.
  Text() { raycastTarget = false; }
  explicit Text(std::string value) : Text() { _text = std::move(value); }

  const std::string& text() const { return _text; }
  void text(std::string value) { _text = std::move(value); }

  float fontSize = 28;  // points
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = false;  // break at spaces to fit the rectangle's width
  float lineSpacing = 1;
  std::string font;        // a TrueType file; empty: the display font
  float outlineWidth = 0;  // points; 0: no outline
  Color outlineColor = Color::Black();
  Vec2 shadowOffset;  // points; {0, 0}: no shadow
  Color shadowColor{0, 0, 0, 0.5f};

  // Width and height of the text on one line per paragraph, in points.
  float preferredWidth() const;
  float preferredHeight() const;

  void Draw(Painter& painter, const UiNode& node, Color tint) override;

 private:
  // What the rendered picture depends on; colour is not part of it.
  struct Look {
    std::string text, font;
    int pixelSize = 0, wrapPixels = 0, outlinePixels = 0;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool operator==(const Look&) const = default;
  };
  FontLibrary::Layout Measure(int pixelSize, int wrapPixels) const;
  void Relayout(const Look& look);

  std::string _text;
  Look _look;
  FontLibrary::Layout _layout;
  std::string _faceKey, _outlineKey;
};

}  // namespace engine
