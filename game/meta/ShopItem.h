// One slot of the knife shop: its knife, lock look, selection marker and sounds. Ownership is
// stored under "KnifeUnlock_" + index; knife 0 is always owned.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace game {

class KnifeShop;

class ShopItem : public engine::Component {
 public:
  int index = 0;
  engine::Ref<engine::Image> bgImage;
  // Shows the knife; its first child is the overlay shown over a locked knife.
  engine::Ref<engine::Image> knifeImage;
  engine::Ref<engine::Object> selectIamge;
  engine::Color unlockKnifeBGColor = engine::Color::White();
  engine::Color lockKnifeBGColor{0.5f, 0.5f, 0.5f, 1};
  engine::Color unlockKnifeColor = engine::Color::White();
  // A locked knife is drawn as its silhouette in this colour.
  engine::Color lockKnifeColor{0.1f, 0.1f, 0.14f, 1};
  std::shared_ptr<engine::AudioClip> unlockKnifesfx;
  std::shared_ptr<engine::AudioClip> lockKnifesfx;
  std::shared_ptr<engine::AudioClip> confirmKnifeSfx;
  engine::Ref<KnifeShop> shopRef;
  engine::Prefab knifeRef;

  static std::string UnlockKey(int index) { return "KnifeUnlock_" + std::to_string(index); }
  bool KnifeUnlock() const;
  void KnifeUnlock(bool owned);
  bool selected() const;
  void selected(bool value);

  void setup(int i, KnifeShop& shop);
  void OnClick();
  void UpdateUIColor();
};

}  // namespace game
