/*
 * Presses the knife shop's buttons in the real home scene and checks what changes in the stored
 * profile, the shop window, the main menu's pictures and the toasts. Owned knives and the equipped
 * index are written before a scene loads, while apples are set once the shop is open. A tap on a
 * locked slot only previews it; buying it, or tapping an owned slot, equips the knife. The later
 * tests check that a bad stored index falls back to knife 0, that the play scene throws the
 * equipped knife, and that the skins share one set of bodies.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/knife/Knife.h"
#include "game/meta/KnifeShop.h"
#include "game/meta/MainMenu.h"
#include "game/meta/ShopItem.h"
#include "game/run/GamePlayManager.h"
#include "game/scenes/GameTemplates.h"
#include "game/support/Toast.h"
#include "tests/game/meta/MetaFixture.h"

using game::GameManager;
using game::KnifeShop;
using game::ShopItem;

namespace {

class KnifeShopTest : public testing_support::MetaTest {
 protected:
  // Dereferences the shop's static pointer, so StartHome has to run before this or any helper that
  // uses it.
  KnifeShop& shop() { return *KnifeShop::intance; }
  ShopItem& slot(int i) { return *shop().shopItems[static_cast<size_t>(i)]; }
  int knives() const { return static_cast<int>(game::GameTemplates::Get().knives.size()); }
  std::string Counter() { return shop().unlockKnifeCounterLbl->text(); }
  // Sets the unlock flag without paying. The tests call it before loading a scene, so that the
  // shop starts with the knife already owned.
  static void Own(int i) { engine::PlayerPrefs::SetInt(ShopItem::UnlockKey(i), 1); }
  // A failed ASSERT returns from this helper only, and the calling test runs on.
  void OpenShop() {
    Click("OpenShopUI");
    ASSERT_TRUE(Shown("shopUIParent"));
  }
};

TEST_F(KnifeShopTest, AFreshProfileOwnsKnifeZeroOnlyAndEquipsIt) {
  StartHome();
  // The play scene test below equips knife 15, which needs at least 16 templates.
  EXPECT_GE(knives(), 16);
  EXPECT_EQ(Counter(), "1/" + std::to_string(knives()));
  EXPECT_EQ(GameManager::SelectedKnifeIndex(), 0);
  EXPECT_EQ(GameManager::selectedKnifePrefab, game::GameTemplates::Get().knives[0]);
  EXPECT_TRUE(slot(0).selected());
  EXPECT_EQ(game::MainMenu::intance->selectedKnifeImage->sprite.path, "Sprites/Knives/0");
  EXPECT_EQ(game::MainMenu::intance->shadowselectedKnifeImage3->sprite.path, "Sprites/Knives/0");
  EXPECT_FALSE(Shown("shopUIParent"));
}

TEST_F(KnifeShopTest, ALockedTapPreviewsAndBuyingWithExactlyThePriceEquips) {
  StartHome();
  OpenShop();
  // GameManager's accessors write when given a value and read when called without one. With
  // exactly the price in hand, a purchase that demanded more than the price would be refused, and
  // the balance must end at 0.
  GameManager::Apple(shop().UnlockPrice);
  // Taken before both presses, so the count of "unlock" sounds at the end covers the preview as
  // well as the purchase.
  const size_t mark = Mark();
  Click("ShopItem3");
  EXPECT_EQ(PlayedSince(mark, "metal_strike"), 1) << "the locked knife's sound";
  EXPECT_EQ(GameManager::SelectedKnifeIndex(), 0) << "a preview does not equip";
  EXPECT_TRUE(Shown("selectedKnifeImageLock"));
  EXPECT_FALSE(Shown("selectedKnifeImageUnlock"));
  EXPECT_FALSE(Shown("knifeBackeffect1"));
  EXPECT_EQ(shop().selectedKnifeImageLock->sprite(), "Sprites/Knives/3");

  Click("UnlockKnife");
  EXPECT_EQ(GameManager::Apple(), 0);
  // The key is spelled out rather than built by UnlockKey: a change to its format would lose the
  // knives already stored in profiles, and this line would fail.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("KnifeUnlock_3", 0), 1);
  EXPECT_EQ(GameManager::SelectedKnifeIndex(), 3);
  EXPECT_EQ(Counter(), "2/" + std::to_string(knives()));
  EXPECT_EQ(GameManager::selectedKnifePrefab, game::GameTemplates::Get().knives[3]);
  EXPECT_TRUE(Shown("selectedKnifeImageUnlock"));
  EXPECT_TRUE(Shown("knifeBackeffect2"));
  EXPECT_EQ(game::MainMenu::intance->selectedKnifeImage2->sprite.path, "Sprites/Knives/3");
  EXPECT_EQ(PlayedSince(mark, "unlock"), 1);
}

TEST_F(KnifeShopTest, RefusalsAreToldAndChangeNothing) {
  StartHome();
  OpenShop();
  // One apple short of the price. The random draw must refuse this balance too, so the two presses
  // give two equal toasts.
  GameManager::Apple(shop().UnlockPrice - 1);
  Click("ShopItem2");
  Click("UnlockKnife");
  Click("UnlockRandomKnife");
  EXPECT_FALSE(shop().unlockingRandom);
  // With 1000 apples the next refusal can't be about the price: knife 0 is owned, and the balance
  // has to stay as it is.
  GameManager::Apple(1000);
  Click("ShopItem0");
  Click("UnlockKnife");
  // No frame runs between the presses, so the first toast is still on screen and the other two
  // wait in the queue, in the order they were caused.
  EXPECT_EQ(Toasts(), "Opps! Don't have enough apples|Opps! Don't have enough apples|It's already unlocked!|");
  EXPECT_EQ(GameManager::Apple(), 1000);
  EXPECT_EQ(Counter(), "1/" + std::to_string(knives()));
}

TEST_F(KnifeShopTest, TheLastLockedKnifeByRandomUnlockFlashesOnceAndTurnsOffBothButtons) {
  // Knife 0 is owned from the start, so the loop begins at 1 and leaves 7 as the one knife the
  // draw can pick.
  for (int i = 1; i < game::GameTemplates::kKnifeSkins; ++i)
    if (i != 7) Own(i);
  StartHome();
  OpenShop();
  GameManager::Apple(300);
  const size_t mark = Mark();
  Click("UnlockRandomKnife");
  EXPECT_TRUE(shop().unlockingRandom);
  Click("UnlockKnife");  // ignored while the draw runs
  // The draw is still going after 0.35 s: the marker has moved, but nothing is unlocked or paid
  // yet.
  Seconds(0.35);
  EXPECT_TRUE(slot(7).selected()) << "the marker jumped to the only locked knife";
  EXPECT_FALSE(slot(7).KnifeUnlock());
  EXPECT_EQ(GameManager::Apple(), 300) << "paid at the end";
  // At 0.45 s in all the draw is over, so the unlock, the payment and the equipping all fall
  // between these two groups of checks.
  Seconds(0.1);
  EXPECT_TRUE(slot(7).KnifeUnlock());
  EXPECT_EQ(GameManager::Apple(), 300 - shop().UnlockRandomPrice);
  EXPECT_EQ(GameManager::SelectedKnifeIndex(), 7);
  EXPECT_EQ(PlayedSince(mark, "countdown_tick"), 1) << "the second pick of the same slot does not flash";
  // With no locked knife left there is nothing more to buy, so neither button can be pressed.
  EXPECT_FALSE(shop().unlockNowBtn->interactable());
  EXPECT_FALSE(shop().unlockRandomBtn->interactable());
  EXPECT_EQ(Counter(), std::to_string(knives()) + "/" + std::to_string(knives()));
}

TEST_F(KnifeShopTest, TappingTheEquippedKnifeClosesTheShopAndReopeningShowsItAgain) {
  Own(4);
  GameManager::SelectedKnifeIndex(4);
  StartHome();
  OpenShop();
  Click("ShopItem9");  // preview a locked one
  Click("ShopItem4");  // equip: selected now
  Click("ShopItem4");  // again: closes
  EXPECT_FALSE(Shown("shopUIParent"));
  EXPECT_EQ(GameManager::SelectedKnifeIndex(), 4);
  OpenShop();
  Click("ShopItem9");
  // Closes the shop while locked knife 9 is still previewed. The preview must not outlive the
  // window, so the next opening goes back to knife 4.
  Click("CloseShopUI");
  OpenShop();
  EXPECT_TRUE(slot(4).selected()) << "reopening previews the equipped knife";
  EXPECT_EQ(shop().selectedKnifeImageUnlock->sprite(), "Sprites/Knives/4");
}

TEST_F(KnifeShopTest, AStoredIndexOfNoOwnedKnifeEquipsKnifeZero) {
  // 99 and -3 lie outside the list of knives, while 5 is a real knife that this profile doesn't
  // own. All three have to end at 0.
  for (int stored : {99, -3, 5}) {
    SCOPED_TRACE(stored);
    GameManager::SelectedKnifeIndex(stored);
    StartHome();
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 0);
    EXPECT_EQ(GameManager::selectedKnifePrefab, game::GameTemplates::Get().knives[0]);
  }
}

// The home log's knives are made as the scene is built, before the shop starts.
TEST_F(KnifeShopTest, AStoredIndexOfNoKnifeIsCorrectedBeforeAnyPictureIsLoaded) {
  for (int stored : {99, -3}) {
    SCOPED_TRACE(stored);
    GameManager::SelectedKnifeIndex(stored);
    // Loads the scene without StartHome, which would run three frames in one go. Stepping one
    // frame at a time catches the log's knife on the first frame it can be found.
    game::RegisterHomeScene();
    engine::SceneManager::LoadScene("HomeScene");
    engine::Object* knife = nullptr;
    for (int i = 0; i < 3 && !knife; ++i) {
      Frames(1);
      knife = world().Find("HomeKnife");
    }
    ASSERT_NE(knife, nullptr);
    const engine::Sprite& sprite = knife->GetComponent<engine::SpriteRenderer>()->sprite;
    EXPECT_EQ(sprite.path, "Sprites/Knives/0");
    EXPECT_FALSE(sprite.missing);
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 0);
  }
}

TEST_F(KnifeShopTest, ThePlaySceneThrowsTheEquippedKnife) {
  Own(15);
  GameManager::SelectedKnifeIndex(15);
  StartGame();
  // Gives the new run a few frames to put a knife in hand before it is read.
  Frames(10);
  ASSERT_TRUE(game::GamePlayManager::instance->currentKnife);
  auto* picture = game::GamePlayManager::instance->currentKnife->gameObject().GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(picture->sprite.path, "Sprites/Knives/15");
}

TEST_F(KnifeShopTest, EverySkinHasTheSameBodies) {
  // Flattens a knife into five floats for each box plus its speed, so two boxes give 2 * 5 + 1 =
  // 11 values. Equal vectors therefore mean the same number of boxes, in the same order, with
  // equal sizes, offsets and trigger flags.
  auto footprint = [](const engine::Prefab& prefab) {
    engine::Object* o = engine::Instantiate(prefab);
    std::vector<float> out;
    for (auto* box : o->GetComponents<engine::BoxCollider2D>())
      out.insert(out.end(), {box->size.x, box->size.y, box->offset.x, box->offset.y, box->isTrigger ? 1.0f : 0.0f});
    out.push_back(o->GetComponent<game::Knife>()->speed);
    // Removed at once, so the copies don't pile up in the world while the loop goes through the
    // skins.
    engine::DestroyImmediate(o);
    return out;
  };
  const auto& knives = game::GameTemplates::Get().knives;
  const auto first = footprint(knives[0]);
  for (size_t i = 1; i < knives.size(); ++i) EXPECT_EQ(footprint(knives[i]), first) << "knife " << i;
}

}  // namespace
