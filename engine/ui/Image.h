// A picture by resource path ("Sprites/UI/button"), tinted by its colour; with no picture it
// fills its rectangle with the colour. A Filled image shows only fillAmount of the picture.
#pragma once
#include <string>

#include "engine/render/Painter.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };

class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(std::string spritePath) : _sprite(std::move(spritePath)) {}

  const std::string& sprite() const { return _sprite; }
  void sprite(std::string path) { _sprite = std::move(path); }

  // Fit the picture's own proportions inside the rectangle, centred.
  bool preserveAspect = false;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // 0..1; used when type is Filled.
  float fillAmount() const { return _fillAmount; }
  void fillAmount(float value) { _fillAmount = Clamp01(value); }

  void Draw(Painter& painter, const UiNode& node, Color tint) override;

 private:
  std::string _sprite;
  float _fillAmount = 1;
};

}  // namespace engine
