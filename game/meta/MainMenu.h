// The home screen's controller: the record line, the equipped knife, the timed gift, and the
// buttons play, rate, knife shop, settings and power-ups.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/WallClock.h"

namespace engine {
class Button;
class CanvasGroup;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace game {

class MainMenu : public engine::Component {
 public:
  static inline engine::Ref<MainMenu> intance;

  engine::Ref<engine::Button> giftButton;
  engine::Ref<engine::Text> giftLable;
  engine::Ref<engine::CanvasGroup> giftLableCanvasGroup;
  engine::Ref<engine::Object> giftBlackScreen;
  engine::Prefab giftParticle;
  std::shared_ptr<engine::AudioClip> giftSfx;
  // The equipped knife, three times in the home log, each with its shadow.
  engine::Ref<engine::SpriteRenderer> selectedKnifeImage, selectedKnifeImage2, selectedKnifeImage3;
  engine::Ref<engine::SpriteRenderer> shadowselectedKnifeImage, shadowselectedKnifeImage2, shadowselectedKnifeImage3;
  engine::Ref<engine::Text> scoreText;
  int timeForNextGift = 180;  // minutes
  int minGiftApple = 50;
  int maxGiftApple = 100;  // exclusive

  MainMenu();
  void Awake() override;
  void Start() override;

  void OnPlayClick();
  void RateGame();
  void OnGiftClick();
  void OpenShopUI();
  void OpenSettingUI();
  void OpenPowerUpsWindow();

  void updateGiftStatus();
  void ExtraGift(int val);
  void HideGiftParticle();
  // Puts the knife picture at `path` into the six knife images.
  void ShowKnife(const std::string& path);

  static std::string RecordLine();
  // Apples booster 3 adds to a gift: one more than the whole part of its percentage of the gift.
  static int GiftBonus(int booster, int amount);
  // hh:mm:ss of a span's hour-of-day, minute and second.
  static std::string Countdown(engine::Ticks left);

 private:
  bool _reportedBadGiftTime = false;
};

}  // namespace game
