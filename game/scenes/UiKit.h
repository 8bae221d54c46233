// Small builders for screen-space widgets, so scene code reads as a layout.
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

namespace game::ui {

// A UI object anchored at `anchor` (fractions of the parent, y down) with its pivot at `pivot`,
// placed `offset` points from the anchor, `size` points large.
engine::Object* Node(engine::Object* parent, std::string name, engine::Vec2 anchor, engine::Vec2 offset,
                     engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});
// A full-screen canvas.
engine::Object* Canvas(std::string name, int sortingOrder);
engine::Text* Label(engine::Object* parent, std::string name, std::string text, float fontSize, engine::Vec2 anchor,
                    engine::Vec2 offset, engine::Vec2 size, engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                    engine::Color color = engine::Color::White());
engine::Image* Picture(engine::Object* parent, std::string name, std::string sprite, engine::Vec2 anchor,
                       engine::Vec2 offset, engine::Vec2 size, engine::Color color = engine::Color::White());
// A picture that is a button.
engine::Button* IconButton(engine::Object* parent, std::string name, std::string sprite, engine::Vec2 anchor,
                           engine::Vec2 offset, engine::Vec2 size, engine::Color color = engine::Color::White());

}  // namespace game::ui
