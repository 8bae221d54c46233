/*
 * Copies the generated colour to its image; a ColorGenerator must start first, or the image
 * becomes fully transparent.
 */
#include "game/knife/ColorGetter.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/knife/ColorGenerator.h"

namespace game {

void ColorGetter::Start() {
  if (auto* image = gameObject().GetComponent<engine::Image>()) image->color(ColorGenerator::color);
}

}  // namespace game
