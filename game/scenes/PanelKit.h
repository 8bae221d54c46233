// Builders for the game's windows: a dimmed full-screen blocker with a titled panel, a close
// cross, labelled pill buttons and the offer of a rewarded video.
#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Palette.h"

namespace engine {
class Button;
class Object;
}  // namespace engine

namespace game::ui {

inline engine::Color Gold(float alpha = 1) { return engine::Color::Hex(engine::palette::kGoldRgb, alpha); }
inline engine::Color PanelColor() { return engine::Color::Hex(0x2a3560); }

// A full-screen object (child 0: the dimming layer that also takes every tap; child 1: the
// panel, `size` points, centred `offset` from the screen's centre, titled at its top).
engine::Object* Window(engine::Object* canvas, std::string name, const std::string& title, engine::Vec2 size,
                       engine::Vec2 offset);
// A round cross at the panel's top right corner.
engine::Button* CloseButton(engine::Object* panel, std::string name, std::function<void()> onClick);
// A pill button with a caption, anchored at `anchor` of the parent.
engine::Button* TextButton(engine::Object* parent, std::string name, const std::string& caption, engine::Vec2 anchor,
                           engine::Vec2 offset, engine::Color tint, engine::Vec2 size = {140, 56});
// A pill with the video icon and a label (its only text), at `anchor` of the parent.
engine::Object* VideoOffer(engine::Object* parent, std::string name, engine::Vec2 anchor, engine::Vec2 offset);

}  // namespace game::ui

namespace game {

class RewardedVideoButton;

// The home screen's and the game-over view's button: a green pill with an orange and the
// amount. Its object is named "WatchVideoForApples".
RewardedVideoButton* BuildRewardedVideoButton(engine::Object* parent, float anchorX, float anchorY, float offsetX,
                                              float offsetY);

}  // namespace game
