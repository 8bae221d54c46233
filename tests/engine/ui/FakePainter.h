// A painter that records what it is asked to draw. Surfaces are made (and kept) like the real
// cache does: `make` runs once per key.
#pragma once
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Painter.h"

namespace testing_support {

class FakePainter : public engine::Painter {
 public:
  enum class Kind { Sprite, Filled, Fill, Surface };
  // The trailing defaults let each draw method list only the fields it knows, in declaration
  // order. Reordering the fields would silently break those positional lists.
  struct Call {
    Kind kind;
    std::string name;  // sprite path or surface key
    engine::Rect rect;
    float angleDegrees = 0;
    engine::Color tint;
    engine::FillMethod method = engine::FillMethod::Horizontal;
    float amount = 1;
  };

  // Deleter that ties a surface's life to the painter's map. Pictures therefore vanish with the
  // painter, and a painter can be moved but not copied.
  struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };

  explicit FakePainter(float pixelScale = 2) : _pixelScale(pixelScale) {}

  engine::Vec2 ScreenSize() const override { return {450, 800}; }
  float PixelScale() const override { return _pixelScale; }
  engine::Vec2 SpriteSize(std::string_view path) override {
    auto it = spriteSizes.find(std::string(path));
    // A path the test did not register gives a default Vec2, so a test that depends on proportions
    // has to fill `spriteSizes` before drawing.
    return it == spriteSizes.end() ? engine::Vec2{} : it->second;
  }
  void DrawSprite(std::string_view path, const engine::Rect& rect, float angle, engine::Color tint) override {
    calls.push_back({Kind::Sprite, std::string(path), rect, angle, tint});
  }
  void DrawSpriteFilled(std::string_view path, const engine::Rect& rect, engine::Color tint, engine::FillMethod method,
                        float amount) override {
    // The 0 stands in for the angle, which this draw call does not receive, and keeps the later
    // values lined up with their fields.
    calls.push_back({Kind::Filled, std::string(path), rect, 0, tint, method, amount});
  }
  void FillRect(const engine::Rect& rect, engine::Color color) override {
    calls.push_back({Kind::Fill, "", rect, 0, color});
  }
  void DrawSurface(std::string_view key, const std::function<SDL_Surface*()>& make, const engine::Rect& rect,
                   float angle, engine::Color tint) override {
    const std::string k(key);
    // The entry exists even if `make` returns null, so a failed picture is remembered as null and
    // not attempted again for that key.
    if (!surfaces.contains(k)) surfaces[k].reset(make());
    calls.push_back({Kind::Surface, k, rect, angle, tint});
  }

  // The calls that drew `name` (a sprite path), in order.
  std::vector<Call> Of(const std::string& name) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.name == name) out.push_back(c);
    return out;
  }
  std::vector<Call> OfKind(Kind kind) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.kind == kind) out.push_back(c);
    return out;
  }

  // Nothing here empties the list, so drawing twice with one painter appends the second frame's
  // calls after the first's.
  std::vector<Call> calls;
  std::map<std::string, std::unique_ptr<SDL_Surface, FreeSurface>> surfaces;
  std::map<std::string, engine::Vec2> spriteSizes;

 private:
  float _pixelScale;
};

}  // namespace testing_support
