/*
 * Builds one shop slot per knife, previews the selected one and sells knives for apples, by choice
 * or by a random draw. Selected and equipped are separate: the selected slot is only looked at and
 * may be locked, while the equipped index is stored and must name an owned knife. SetupShop has to
 * fill the slots before the other methods have anything to work on. Both ways of buying end in
 * Buy, which stores the purchase and then has UpdateUI refresh the preview, the counter and the
 * home screen's knife.
 */
#include "game/meta/KnifeShop.h"

#include <spdlog/spdlog.h>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/core/Singleton.h"
#include "game/meta/MainMenu.h"
#include "game/meta/ShopItem.h"
#include "game/support/SoundManager.h"
#include "game/support/Toast.h"

namespace game {

namespace {

void SetPriceText(engine::Button* button, int price) {
  if (!button) return;
  if (auto* text = button->gameObject().GetComponentInChildren<engine::Text>(true)) text->text(std::to_string(price));
}

}  // namespace

void KnifeShop::Awake() { ClaimInstance(intance, this, LaterCopy::DestroyAtEndOfFrame); }

void KnifeShop::Start() { SetupShop(); }

// The stored index counts only if it is in range and its slot exists and is owned; with 5 slots a
// stored 7 gives 0. The answer is also 0 when there are no slots, so callers check for an empty
// list before indexing.
int KnifeShop::EquippedIndex() const {
  const int stored = GameManager::SelectedKnifeIndex();
  const int count = static_cast<int>(shopItems.size());
  if (stored >= 0 && stored < count && shopItems[static_cast<size_t>(stored)] &&
      shopItems[static_cast<size_t>(stored)]->KnifeUnlock())
    return stored;
  // A stored 0 that fails the test gives no warning, because the fallback is the same knife.
  if (stored != 0) spdlog::warn("SelectedKnifeIndex {} names no owned knife; knife 0 is equipped", stored);
  return 0;
}

void KnifeShop::SetupShop() {
  SetPriceText(unlockNowBtn.get(), UnlockPrice);
  SetPriceText(unlockRandomBtn.get(), UnlockRandomPrice);
  shopItems.clear();
  for (size_t i = 0; i < shopKnifeList.size(); ++i) {
    engine::Object* slot = engine::Instantiate(shopKnifePrefab, shopPageContent.get());
    auto* item = slot->GetComponent<ShopItem>();
    if (!item) continue;
    item->setup(static_cast<int>(i), *this);
    slot->name = std::string("ShopItem") + std::to_string(i);
    shopItems.emplace_back(item);
  }
  if (shopItems.empty()) return;
  const int equipped = EquippedIndex();
  // Replaces a stored choice that cannot be used, so later reads find a valid one.
  if (equipped != GameManager::SelectedKnifeIndex()) GameManager::SelectedKnifeIndex(equipped);
  shopItems[static_cast<size_t>(equipped)]->OnClick();
}

// Gives the first selected slot, or null when none is selected.
ShopItem* KnifeShop::selectedShopItem() const {
  for (const auto& item : shopItems)
    if (item && item->selected()) return item.get();
  return nullptr;
}

int KnifeShop::OwnedCount() const {
  int owned = 0;
  for (const auto& item : shopItems)
    if (item && item->KnifeUnlock()) ++owned;
  return owned;
}

void KnifeShop::UpdateUI() {
  if (ShopItem* item = selectedShopItem()) {
    // The slot's own image decides what the preview shows; the picture by index is used only for a
    // slot without an image.
    const std::string picture = item->knifeImage ? item->knifeImage->sprite() : KnifePicture(item->index);
    const bool owned = item->KnifeUnlock();
    // Both previews get the picture, and then ownership decides which of the two is visible.
    for (engine::Image* preview : {selectedKnifeImageUnlock.get(), selectedKnifeImageLock.get()})
      if (preview) preview->sprite(picture);
    if (selectedKnifeImageUnlock) selectedKnifeImageUnlock->gameObject().SetActive(owned);
    if (selectedKnifeImageLock) selectedKnifeImageLock->gameObject().SetActive(!owned);
    if (knifeBackeffect1) knifeBackeffect1->SetActive(owned);
    if (knifeBackeffect2) knifeBackeffect2->SetActive(owned);
  }
  const int owned = OwnedCount();
  if (unlockKnifeCounterLbl)
    unlockKnifeCounterLbl->text(std::to_string(owned) + "/" + std::to_string(shopKnifeList.size()));
  // The test for an empty list is needed because 0 owned of 0 would otherwise count as a full
  // collection.
  if (owned == static_cast<int>(shopKnifeList.size()) && !shopKnifeList.empty()) {
    if (unlockNowBtn) unlockNowBtn->interactable(false);
    if (unlockRandomBtn) unlockRandomBtn->interactable(false);
  }
  if (shopKnifeList.empty()) return;
  // Taken from the equipped knife and not the previewed one, so looking at a locked knife does not
  // put it into play. The index fits shopKnifeList: it is either below the number of slots, which
  // never exceeds the list, or 0, and the list is not empty here.
  const int equipped = EquippedIndex();
  GameManager::selectedKnifePrefab = shopKnifeList[static_cast<size_t>(equipped)];
  if (MainMenu::intance) MainMenu::intance->ShowKnife(KnifePicture(equipped));
}

void KnifeShop::showShop() {
  if (shopUIParent) shopUIParent->SetActive(true);
  const int equipped = EquippedIndex();
  if (equipped < static_cast<int>(shopItems.size())) {
    ShopItem* item = shopItems[static_cast<size_t>(equipped)].get();
    if (item && !item->selected()) item->selected(true);
  }
  UpdateUI();
  if (GameConfig::instance && orangesPerAd)
    orangesPerAd->text(std::string("+") + std::to_string(GameConfig::instance->rewardedVideoAmount()));
}

// Checks nothing itself: the caller must have made sure that the knife is locked and the balance
// covers the price. With 300 apples and a price of 250, 50 remain. The bought knife is also
// equipped.
void KnifeShop::Buy(ShopItem& item, int price) {
  {
    // The price, the knife and the choice are stored as one: never paid without the knife.
    const engine::PlayerPrefs::Batch purchase;
    GameManager::Apple(GameManager::Apple() - price);
    item.KnifeUnlock(true);
    GameManager::SelectedKnifeIndex(item.index);
  }
  // Runs after the batch has closed, so the screen is redrawn from the finished purchase.
  item.UpdateUIColor();
  UpdateUI();
}

void KnifeShop::UnlockKnife() {
  // A running draw moves the selection from slot to slot, so a purchase now would hit whichever
  // knife it happened to be on.
  if (unlockingRandom) return;
  // Comes before the ownership test, so a player short of apples gets this message even on a knife
  // already owned.
  if (GameManager::Apple() < UnlockPrice) {
    Toast::Show("Opps! Don't have enough apples", 1.5f);
    SoundManager::PlayButtonClick();
    return;
  }
  ShopItem* item = selectedShopItem();
  if (!item) return;
  if (item->KnifeUnlock()) {
    Toast::Show("It's already unlocked!", 1.5f);
    SoundManager::PlayButtonClick();
    return;
  }
  Buy(*item, UnlockPrice);
  SoundManager::PlayEffect(onUnlocksfx);
}

void KnifeShop::UnlockRandomKnife() {
  if (GameManager::Apple() < UnlockRandomPrice) {
    Toast::Show("Opps! Don't have enough apples", 1.5f);
    SoundManager::PlayButtonClick();
    return;
  }
  if (unlockingRandom) return;
  // Nothing is paid yet; the routine charges once the draw has ended.
  StartCoroutine(RandomUnlock());
}

engine::Routine KnifeShop::RandomUnlock() {
  unlockingRandom = true;
  // The candidates are fixed at the start. Knives can be bought or slots removed during the waits,
  // which is why the pick is tested again later.
  std::vector<engine::Ref<ShopItem>> locked;
  for (const auto& item : shopItems)
    if (item && !item->KnifeUnlock()) locked.push_back(item);
  const int n = static_cast<int>(locked.size());
  if (n == 0) {
    unlockingRandom = false;
    co_return;
  }
  engine::Ref<ShopItem> pick;
  // Draws twice per locked knife, 0.2 seconds apart, and the last draw wins: 5 locked knives give
  // 10 draws in about 2 seconds.
  for (int i = 0; i < 2 * n; ++i) {
    pick = locked[static_cast<size_t>(engine::Random::Range(0, n))];
    // Drawing the slot that is already selected makes no sound but still takes its 0.2 seconds.
    if (pick && !pick->selected()) {
      pick->selected(true);
      SoundManager::PlayEffect(RandomUnlockSfx);
    }
    co_await engine::WaitForSeconds{0.2f};
  }
  // Cleared before the checks below, so their early exits cannot leave both unlock buttons
  // blocked. The routine does not wait again from here to the purchase.
  unlockingRandom = false;
  // The knife was bought elsewhere meanwhile (or its slot is gone): nothing is charged.
  if (!pick || pick->KnifeUnlock()) co_return;
  // Checked a second time because apples may have been spent while the draw was running.
  if (GameManager::Apple() < UnlockRandomPrice) {
    Toast::Show("Opps! Don't have enough apples", 1.5f);
    co_return;
  }
  Buy(*pick, UnlockRandomPrice);
  SoundManager::PlayEffect(onUnlocksfx);
}

}  // namespace game
