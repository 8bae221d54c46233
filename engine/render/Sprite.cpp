/*
 * Turns a resource path into a value holding the picture's size, taken from the running engine's
 * picture files, and derives world units from it; an empty path returns early without a lookup.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Contract.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteAssets.h"

namespace engine {

Sprite Sprite::Load(std::string_view path, float pixelsPerUnit) {
  Sprite s;
  s.path = std::string(path);
  s.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit;
  if (path.empty()) return s;
  Graphics* graphics = Graphics::Current();
  if (!ENGINE_EXPECT(graphics, "sprite loaded with no engine running")) {
    s.missing = true;
    s.nativeSize = {kPlaceholderPoints, kPlaceholderPoints};
    return s;
  }
  const PictureFile& file = graphics->assets().Get(path);
  s.missing = file.kind == PictureKind::Missing;
  s.nativeSize = s.missing ? Vec2{kPlaceholderPoints, kPlaceholderPoints} : file.nativeSize;
  return s;
}

// A 200 by 50 point picture at 100 pixels per unit measures 2 by 0.5.
Vec2 Sprite::worldSize() const {
  if (path.empty()) return {};
  return nativeSize * (1.0f / pixelsPerUnit);
}

}  // namespace engine
