/*
 * Rebuilds the icon strip for a given number of knives and recolours it as they are used.
 */
#include "game/knife/KnifeCounter.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/core/Singleton.h"

namespace game {

void KnifeCounter::Awake() {
  if (ClaimInstance(intance, this, LaterCopy::DestroyAtEndOfFrame)) iconList.clear();
}

void KnifeCounter::Paint(engine::Object* icon, engine::Color color) {
  if (!icon) return;
  if (auto* image = icon->GetComponentInChildren<engine::Image>(true)) image->color(color);
}

void KnifeCounter::setUpCounter(int totalKnife) {
  // The old icons are removed at once, so they never share the strip with the new ones.
  for (auto& icon : iconList)
    if (icon) engine::DestroyImmediate(icon.get());
  iconList.clear();
  for (int i = 0; i < totalKnife; ++i) {
    engine::Object* icon = engine::Instantiate(knifeIcon, &gameObject());
    Paint(icon, activeColor);
    iconList.emplace_back(icon);
  }
}

void KnifeCounter::setHitedKnife(int val) {
  // Icons below val are dimmed: with val 2 of 5, icons 0 and 1 are dimmed and 2 to 4 stay active.
  for (size_t i = 0; i < iconList.size(); ++i)
    Paint(iconList[i].get(), static_cast<int>(i) < val ? deactiveColor : activeColor);
}

}  // namespace game
