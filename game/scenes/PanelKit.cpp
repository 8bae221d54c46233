/*
 * Assembles the windows, close crosses, pill buttons and video offers that the scenes share, out
 * of simpler UI pieces. The builders only create objects and return them; callers supply the click
 * behaviour, except for the rewarded video button, which is wired completely here. Callers depend
 * on the structure that comes back, namely the order of a window's children and the single text in
 * a video offer.
 */
#include "game/scenes/PanelKit.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardedVideoButton.h"
#include "game/scenes/UiKit.h"

namespace game::ui {

using engine::Color;
using engine::Object;

namespace {

// Points of type at most `largest` that keep `text` on one line `width` points wide.
float Fit(const std::string& text, float width, float largest) {
  // Counts each byte as 0.62 of the type size in width. An 18-character title in 270 points gives
  // 270 / 11.16, about 24, while a short one stays at the largest size. Counting at least one
  // character avoids dividing by zero for empty text.
  return std::min(largest, width / (0.62f * static_cast<float>(std::max<size_t>(text.size(), 1))));
}

}  // namespace

Object* Window(Object* canvas, std::string name, const std::string& title, engine::Vec2 size, engine::Vec2 offset) {
  Object* window = Node(canvas, std::move(name), {0.5f, 0.5f}, {0, 0}, {0, 0});
  window->GetComponent<engine::RectTransform>()->Stretch();
  // The order of creation is relied on: callers fetch the panel with GetChild(1), so nothing may
  // be added before it except this layer.
  Object* dim = Node(window, "Dim", {0.5f, 0.5f}, {0, 0}, {0, 0});
  dim->GetComponent<engine::RectTransform>()->Stretch();
  dim->AddComponent<engine::Image>()->color(Color{0.01f, 0.02f, 0.06f, 0.72f});
  engine::Image* panel = Picture(window, "Panel", "Sprites/UI/panel", {0.5f, 0.5f}, offset, size, PanelColor());
  panel->preserveAspect = false;
  // The type is fitted to 10 points less than the title's box, which leaves a little slack in the
  // width estimate.
  Label(&panel->gameObject(), "Title", title, Fit(title, size.x - 110, 32), {0.5f, 0}, {0, 40}, {size.x - 100, 44},
        engine::TextAnchor::MiddleCenter, Gold())
      ->outlineWidth = 2;
  return window;
}

engine::Button* CloseButton(Object* panel, std::string name, std::function<void()> onClick) {
  engine::Button* button =
      IconButton(panel, std::move(name), "Sprites/UI/button_round", {1, 0}, {-34, 34}, {48, 48}, Color::Hex(0xe8435a));
  Picture(&button->gameObject(), "Cross", "Sprites/UI/close", {0.5f, 0.5f}, {0, -1}, {26, 26})->raycastTarget = false;
  // The button itself is passed as the listener's owner, so whatever the callback captured must
  // still exist when the cross is tapped.
  button->onClick.AddListener(button, std::move(onClick));
  return button;
}

engine::Button* TextButton(Object* parent, std::string name, const std::string& caption, engine::Vec2 anchor,
                           engine::Vec2 offset, Color tint, engine::Vec2 size) {
  // At the default 140 by 56 the caption has 112 points of width and type of at most 25.2. LATER
  // keeps the full 25.2, while 12 characters would shrink to about 15.
  engine::Button* button = IconButton(parent, std::move(name), "Sprites/UI/button", anchor, offset, size, tint);
  button->gameObject().GetComponent<engine::Image>()->preserveAspect = false;
  // Smaller type for a long caption, so it stays on the pill.
  Label(&button->gameObject(), "Caption", caption, Fit(caption, size.x - 28, size.y * 0.45f), {0.5f, 0.5f}, {0, -3},
        {size.x - 16, size.y});
  return button;
}

Object* VideoOffer(Object* parent, std::string name, engine::Vec2 anchor, engine::Vec2 offset) {
  engine::Image* pill =
      Picture(parent, std::move(name), "Sprites/UI/button", anchor, offset, {96, 44}, Color::Hex(0xff9a1f));
  pill->preserveAspect = false;
  Picture(&pill->gameObject(), "VideoIcon", "Sprites/UI/video", {0.5f, 0.5f}, {-24, -3}, {26, 26})->raycastTarget =
      false;
  // Keep this the pill's only text: the shop finds the amount by taking the first text under the
  // pill.
  Label(&pill->gameObject(), "Amount", "+0", 20, {0.5f, 0.5f}, {16, -3}, {56, 32});
  return &pill->gameObject();
}

}  // namespace game::ui

namespace game {

RewardedVideoButton* BuildRewardedVideoButton(engine::Object* parent, float anchorX, float anchorY, float offsetX,
                                              float offsetY) {
  engine::Button* button = ui::IconButton(parent, "WatchVideoForApples", "Sprites/UI/button", {anchorX, anchorY},
                                          {offsetX, offsetY}, {196, 64}, engine::Color::Hex(0xf5a623));
  engine::Object* face = &button->gameObject();
  ui::Picture(face, "VideoIcon", "Sprites/UI/play", {0, 0.5f}, {28, -3}, {26, 26});
  ui::Label(face, "VideoLabel", "FREE", 22, {0, 0.5f}, {70, -4}, {60, 40});
  ui::Picture(face, "VideoOrange", "Sprites/UI/orange_icon", {1, 0.5f}, {-26, -3}, {28, 28});
  auto* rewarded = face->AddComponent<RewardedVideoButton>();
  // The button carries two texts and FREE comes first, so the amount label is handed over directly
  // instead of being searched for.
  rewarded->amountLabel = ui::Label(face, "VideoAmount", "", 22, {1, 0.5f}, {-70, -4}, {52, 40},
                                    engine::TextAnchor::MiddleRight, engine::Color::Hex(0xfff3c4));
  button->onClick.AddListener(rewarded, [rewarded] { rewarded->OnClick(); });
  return rewarded;
}

}  // namespace game
