#include "game/scenes/UiKit.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::ui {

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
  label->shadowOffset = {0, 2};
  return label;
}

engine::Image* Picture(engine::Object* parent, std::string name, std::string sprite, engine::Vec2 anchor,
                       engine::Vec2 offset, engine::Vec2 size, engine::Color color) {
  engine::Object* obj = Node(parent, std::move(name), anchor, offset, size);
  auto* image = obj->AddComponent<engine::Image>(std::move(sprite));
  image->preserveAspect = true;
  image->color(color);
  return image;
}

engine::Button* IconButton(engine::Object* parent, std::string name, std::string sprite, engine::Vec2 anchor,
                           engine::Vec2 offset, engine::Vec2 size, engine::Color color) {
  engine::Image* image = Picture(parent, std::move(name), std::move(sprite), anchor, offset, size, color);
  return image->gameObject().AddComponent<engine::Button>();
}

}  // namespace game::ui
