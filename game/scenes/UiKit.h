// Small builders for screen-space widgets, so scene code reads as a layout.
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Palette.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

namespace game::ui {

// The menus' colours.
inline constexpr engine::Color kGold = engine::palette::kGold;
inline constexpr engine::Color kGreen = engine::palette::kGreen;
inline const engine::Color kNavy = engine::Color::Hex(0x24345e);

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

// A full-screen shade that dims what lies under a panel and catches the taps meant for it.
engine::Object* Shade(engine::Object* parent, std::string name, float alpha = 0.7f);
// The raised pill button with a label (and an icon left of it when `icon` is not empty).
engine::Button* PillButton(engine::Object* parent, std::string name, std::string label, engine::Color color,
                           engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size = {260, 84},
                           std::string icon = "");
// The raised round button with a white icon on it.
engine::Button* RoundButton(engine::Object* parent, std::string name, std::string icon, engine::Color color,
                            engine::Vec2 anchor, engine::Vec2 offset, float size = 76);
// A label that is a button (a quiet choice such as "NO THANKS").
engine::Button* TextButton(engine::Object* parent, std::string name, std::string label, float fontSize,
                           engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size,
                           engine::Color color = engine::Color{1, 1, 1, 0.75f});

}  // namespace game::ui
