// The knife shop: one slot per knife skin, a preview of the last tapped slot, a counter of owned
// skins, buying the previewed knife or a random locked one, and the equipped knife published to
// the play scene through GameManager.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class ShopItem;

class KnifeShop : public engine::Component {
 public:
  // The live one; "intance" is the design's spelling (see game/README.md).
  static inline engine::Ref<KnifeShop> intance;
  static inline engine::Ref<ShopItem> selectedItem;

  engine::Ref<engine::Object> shopUIParent;
  engine::Prefab shopKnifePrefab;
  engine::Ref<engine::Object> shopPageContent;
  engine::Ref<engine::Text> unlockKnifeCounterLbl;
  engine::Ref<engine::Button> unlockNowBtn;
  engine::Ref<engine::Button> unlockRandomBtn;
  engine::Ref<engine::Image> selectedKnifeImageUnlock;
  engine::Ref<engine::Image> selectedKnifeImageLock;
  engine::Ref<engine::Object> knifeBackeffect1;
  engine::Ref<engine::Object> knifeBackeffect2;
  int UnlockPrice = 250;
  int UnlockRandomPrice = 250;
  engine::Ref<engine::Text> orangesPerAd;
  std::vector<engine::Prefab> shopKnifeList;
  std::shared_ptr<engine::AudioClip> onUnlocksfx;
  std::shared_ptr<engine::AudioClip> RandomUnlockSfx;
  std::vector<engine::Ref<ShopItem>> shopItems;
  bool unlockingRandom = false;

  // The resource path of knife i's picture.
  static std::string KnifePicture(int index) { return std::string("Sprites/Knives/") + std::to_string(index); }

  void Awake() override;
  void Start() override;

  void showShop();
  void UpdateUI();
  void UnlockKnife();
  void UnlockRandomKnife();
  void SetupShop();

  ShopItem* selectedShopItem() const;
  int OwnedCount() const;

 private:
  engine::Routine RandomUnlock();
  // The stored equipped index, or 0 when it names no owned knife.
  int EquippedIndex() const;
  void Buy(ShopItem& item, int price);
};

}  // namespace game
