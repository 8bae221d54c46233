/*
 * Assembles widgets in layers: Node makes a placed rect, Label and Picture put text or an image on
 * one, and the button builders add a Button to those. The functions return the component a caller
 * is most likely to adjust, and its object is reached through gameObject(). Defaults set here,
 * such as the kept aspect ratio and the text shadow, can be overridden on the returned pointer
 * afterwards.
 */
#include "game/scenes/UiKit.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::ui {

// For example, anchor {0.5, 1}, offset {0, -110} and size {280, 92} with the default centre pivot
// give a box centred across the parent that spans 64 to 156 points above its bottom edge.
engine::Object* Node(engine::Object* parent, std::string name, engine::Vec2 anchor, engine::Vec2 offset,
                     engine::Vec2 size, engine::Vec2 pivot) {
  engine::Object* obj = engine::CreateObject(std::move(name), parent);
  auto* rect = obj->AddComponent<engine::RectTransform>();
  rect->SetAnchor(anchor);
  rect->pivot = pivot;
  rect->sizeDelta = size;
  rect->anchoredPosition(offset);
  return obj;
}

// The canvas is created without a parent; a caller that wants it to live with another object
// attaches it afterwards, as the GameMaster's canvases do. A higher sortingOrder is drawn on top.
engine::Object* Canvas(std::string name, int sortingOrder) {
  engine::Object* obj = engine::CreateObject(std::move(name));
  obj->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  obj->AddComponent<engine::RectTransform>()->Stretch();
  return obj;
}

engine::Text* Label(engine::Object* parent, std::string name, std::string text, float fontSize, engine::Vec2 anchor,
                    engine::Vec2 offset, engine::Vec2 size, engine::TextAnchor align, engine::Color color) {
  engine::Object* obj = Node(parent, std::move(name), anchor, offset, size);
  auto* label = obj->AddComponent<engine::Text>(std::move(text));
  label->fontSize = fontSize;
  label->alignment = align;
  label->color(color);
  // Since y runs down, this drops the shadow 2 points below the letters.
  label->shadowOffset = {0, 2};
  return label;
}

engine::Image* Picture(engine::Object* parent, std::string name, std::string sprite, engine::Vec2 anchor,
                       engine::Vec2 offset, engine::Vec2 size, engine::Color color) {
  engine::Object* obj = Node(parent, std::move(name), anchor, offset, size);
  auto* image = obj->AddComponent<engine::Image>(std::move(sprite));
  // The sprite keeps its proportions inside the given size, so panels and ribbons that must fill
  // an odd-shaped box have to switch this off on the returned image.
  image->preserveAspect = true;
  image->color(color);
  return image;
}

engine::Button* IconButton(engine::Object* parent, std::string name, std::string sprite, engine::Vec2 anchor,
                           engine::Vec2 offset, engine::Vec2 size, engine::Color color) {
  // Must be read before the sprite name is moved into Picture on the next line, after which the
  // string's content can no longer be relied on.
  const bool round = sprite == "Sprites/UI/button_round";
  engine::Image* image = Picture(parent, std::move(name), std::move(sprite), anchor, offset, size, color);
  auto* button = image->gameObject().AddComponent<engine::Button>();
  button->roundFocusRing = round;
  return button;
}

engine::Object* Shade(engine::Object* parent, std::string name, float alpha) {
  engine::Object* obj = engine::CreateObject(std::move(name), parent);
  obj->AddComponent<engine::RectTransform>()->Stretch();
  obj->AddComponent<engine::Image>()->color(engine::Color{0.02f, 0.02f, 0.06f, alpha});
  return obj;
}

engine::Button* PillButton(engine::Object* parent, std::string name, std::string label, engine::Color color,
                           engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size, std::string icon) {
  engine::Button* button = IconButton(parent, std::move(name), "Sprites/UI/button", anchor, offset, size, color);
  // Pills come in many widths from a single sprite, so it has to stretch to the requested size.
  button->gameObject().GetComponent<engine::Image>()->preserveAspect = false;
  engine::Object* face = &button->gameObject();
  // All inner measures derive from the height, so a pill keeps its look at any size: a height of
  // 92 gives text of about 33 points and an icon of about 39.
  const float fontSize = size.y * 0.36f;
  // The button's lip sits below its face, so the face's middle is a little above the centre.
  const float lift = -size.y * 0.05f;
  if (icon.empty()) {
    Label(face, "Label", std::move(label), fontSize, {0.5f, 0.5f}, {0, lift}, size)->outlineWidth = 1.5f;
    return button;
  }
  const float iconSize = size.y * 0.42f;
  Picture(face, "Icon", std::move(icon), {0, 0.5f}, {size.y * 0.5f, lift}, {iconSize, iconSize});
  // The label centres in the room right of the icon.
  const float room = size.x - size.y * 0.8f;
  Label(face, "Label", std::move(label), fontSize, {1, 0.5f}, {-room / 2 - size.y * 0.15f, lift}, {room, size.y})
      ->outlineWidth = 1.5f;
  return button;
}

engine::Button* RoundButton(engine::Object* parent, std::string name, std::string icon, engine::Color color,
                            engine::Vec2 anchor, engine::Vec2 offset, float size) {
  engine::Button* button =
      IconButton(parent, std::move(name), "Sprites/UI/button_round", anchor, offset, {size, size}, color);
  // The icon takes half the diameter and is raised by 4 percent: on a 72-point button that is 36
  // points, lifted by about 3.
  Picture(&button->gameObject(), "Icon", std::move(icon), {0.5f, 0.5f}, {0, -size * 0.04f}, {size * 0.5f, size * 0.5f});
  return button;
}

engine::Button* TextButton(engine::Object* parent, std::string name, std::string label, float fontSize,
                           engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size, engine::Color color) {
  engine::Text* text = Label(parent, std::move(name), std::move(label), fontSize, anchor, offset, size,
                             engine::TextAnchor::MiddleCenter, color);
  // There is no picture behind the words, so the text itself has to receive the touches for the
  // button to work.
  text->raycastTarget = true;
  return text->gameObject().AddComponent<engine::Button>();
}

}  // namespace game::ui
