/*
 * Handles one shop slot, whose clicks select, equip or confirm a knife. Ownership is read from
 * PlayerPrefs when needed, while the selection is shared between slots through
 * KnifeShop::selectedItem and read back from the marker object. A locked knife can be selected,
 * but only an owned one reaches GameManager.
 */
#include "game/meta/ShopItem.h"

#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/meta/KnifeShop.h"
#include "game/support/SoundManager.h"

namespace game {

bool ShopItem::KnifeUnlock() const { return index == 0 || engine::PlayerPrefs::GetInt(UnlockKey(index), 0) == 1; }

void ShopItem::KnifeUnlock(bool owned) {
  if (index != 0) engine::PlayerPrefs::SetInt(UnlockKey(index), owned ? 1 : 0);
}

bool ShopItem::selected() const { return selectIamge && selectIamge->activeSelf(); }

void ShopItem::selected(bool value) {
  if (value) {
    ShopItem* previous = KnifeShop::selectedItem.get();
    // The nested call passes false and skips this block, so it ends after one step and leaves
    // selectedItem to the new slot.
    if (previous && previous != this) previous->selected(false);
    KnifeShop::selectedItem = this;
  }
  if (selectIamge) selectIamge->SetActive(value);
}

void ShopItem::setup(int i, KnifeShop& shop) {
  shopRef = &shop;
  // Must be set before UpdateUIColor, which looks up ownership by it, and must lie within
  // shopKnifeList.
  index = i;
  knifeRef = shop.shopKnifeList[static_cast<size_t>(i)];
  if (knifeImage) knifeImage->sprite(KnifeShop::KnifePicture(i));
  UpdateUIColor();
}

void ShopItem::UpdateUIColor() {
  const bool owned = KnifeUnlock();
  if (bgImage) bgImage->color(owned ? unlockKnifeBGColor : lockKnifeBGColor);
  if (!knifeImage) return;
  // The knife's own picture when owned; its silhouette with the lock overlay when locked.
  knifeImage->color(owned ? unlockKnifeColor : lockKnifeColor);
  if (knifeImage->gameObject().childCount() > 0) knifeImage->gameObject().GetChild(0)->SetActive(!owned);
}

void ShopItem::OnClick() {
  const bool owned = KnifeUnlock();
  // This test must precede the selection below: a first click on an owned knife selects it, and
  // only a second one hides the shop.
  if (owned && selected()) {
    if (shopRef && shopRef->shopUIParent) shopRef->shopUIParent->SetActive(false);
    SoundManager::PlayEffect(confirmKnifeSfx);
  }
  if (!selected()) {
    selected(true);
    if (!owned) SoundManager::PlayEffect(lockKnifesfx);
  }
  if (owned) {
    GameManager::SelectedKnifeIndex(index);
    SoundManager::PlayEffect(unlockKnifesfx);
  }
  if (shopRef) shopRef->UpdateUI();
}

}  // namespace game
