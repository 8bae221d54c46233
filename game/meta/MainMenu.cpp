/*
 * Runs the home screen around one stored value, the time of the next gift. A poll that Start
 * schedules once a second turns that time into either a blinking ready label or a countdown, and
 * collecting a gift stores a new time and polls again at once. The waiting state thus lives in
 * GameManager and not in this object. The other buttons hand over to the live shop, settings or
 * power-ups window, or load the play scene.
 */
#include "game/meta/MainMenu.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/core/Saturating.h"
#include "game/core/Singleton.h"
#include "game/meta/KnifeShop.h"
#include "game/meta/PowerUps.h"
#include "game/meta/SettingUI.h"
#include "game/support/GeneralFunction.h"
#include "game/support/SoundManager.h"
#include "game/support/Toast.h"

namespace game {

// Invoke and InvokeRepeating find a method by its string, so both names are registered before
// Start or a gift tap schedules them, and the spellings must match exactly.
MainMenu::MainMenu() {
  RegisterMethod("updateGiftStatus", [this] { updateGiftStatus(); });
  RegisterMethod("HideGiftParticle", [this] { HideGiftParticle(); });
}

void MainMenu::Awake() {
  engine::Device::targetFrameRate(60);
  engine::Device::vSyncCount(0);
  // A later copy removes its object; this one stays in charge.
  if (!intance) {
    intance = this;
  } else if (intance.get() != this) {
    engine::Destroy(&gameObject());
  }
}

std::string MainMenu::RecordLine() {
  return "STAGE  " + std::to_string(GameManager::TotalBosses()) + " \u272a  BEST SCORE " +
         std::to_string(GameManager::HighScore());
}

std::string MainMenu::Countdown(engine::Ticks left) {
  using namespace std::chrono;
  const auto secondsTotal = duration_cast<seconds>(left).count();  // toward zero
  // The added day lifts a negative remainder into 0 to 86399. A span of 90061 s loses its whole
  // day and leaves 3661, shown as 01:01:01, while -1 s becomes 86399, shown as 23:59:59.
  const auto dayPart = ((secondsTotal % 86400) + 86400) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(dayPart / 3600),
                static_cast<int>(dayPart / 60 % 60), static_cast<int>(dayPart % 60));
  return text;
}

void MainMenu::Start() {
  // Comes before the poll is scheduled, because the first poll has no delay and reads this time.
  GameManager::ForgetUndecodableDateTime("LastBonusTime");
  InvokeRepeating("updateGiftStatus", 0, 1);
  // A shop that throws is only logged, so the record line below is still filled in.
  try {
    if (KnifeShop::intance) KnifeShop::intance->UpdateUI();
  } catch (const std::exception& e) {
    spdlog::error("The knife shop could not show the equipped knife: {}", e.what());
  }
  if (scoreText) scoreText->text(RecordLine());
}

void MainMenu::updateGiftStatus() {
  bool due = false;
  engine::Ticks left{};
  try {
    left = GameManager::RemendingTimeSpanForGift();
    // Further off than one interval: it was taken at a moment the clock has not reached (a clock
    // set back). That counts as taken now, so the wait is never longer than the interval.
    if (const engine::Ticks interval = std::chrono::minutes(timeForNextGift); left > interval) {
      // With the default 180 minutes, a clock set back two hours just after a gift would leave 300
      // minutes to wait; storing the shorter time restarts the countdown at 03:00:00.
      GameManager::NextGiftTime(engine::WallClock::Now() + interval);
      left = interval;
    }
    due = left.count() <= 0;
  } catch (const DateTimeDecodeError& e) {
    // An unreadable stored time must not hold the gift back for ever: it counts as due, and
    // collecting it stores a good time again.
    if (!_reportedBadGiftTime) spdlog::warn("LastBonusTime: {}; the gift counts as due", e.what());
    // Without this flag the poll would log the same warning every second.
    _reportedBadGiftTime = true;
    due = true;
  }
  if (due) {
    if (giftButton) giftButton->interactable(true);
    if (engine::CanvasGroup* group = giftLableCanvasGroup.get()) {
      engine::Object* owner = &group->gameObject();
      // The fade calls these lambdas after this method has returned, so they test a Ref each time
      // instead of trusting a raw pointer to the group.
      engine::Ref<engine::CanvasGroup> ref(group);
      auto get = [ref] { return ref ? ref->alpha() : 0.0f; };
      auto set = [ref](float a) {
        if (ref) ref->alpha(a);
      };
      // Out in 0.4 s and back in 0.4 s: the 0.8 s blink is over before the next one-second poll
      // starts another.
      engine::Fade(owner, get, set, 0, 0.4f).OnComplete([owner, get, set] { engine::Fade(owner, get, set, 1, 0.4f); });
    }
    if (giftLable) giftLable->text("READY!");
    return;
  }
  if (giftButton) giftButton->interactable(false);
  if (engine::CanvasGroup* group = giftLableCanvasGroup.get()) {
    // A "READY!" blink still fading would hide the countdown until it ends.
    engine::KillTweens(&group->gameObject());
    // A blink cut off midway may have left the label partly transparent.
    group->alpha(1);
  }
  if (giftLable) giftLable->text(Countdown(left));
}

void MainMenu::OnGiftClick() {
  SoundManager::PlayButtonClick();
  // The apples, the extra ones and the next gift's time are stored as one: a gift is never
  // paid twice, nor taken without its apples.
  const engine::PlayerPrefs::Batch gift;
  // The upper bound is exclusive, so the defaults give 50 to 99.
  const int amount = engine::Random::Range(minGiftApple, maxGiftApple);
  Toast::Show("You got " + std::to_string(amount) + " Oranges", 1.5f);
  GameManager::Apple(SaturatingAdd(GameManager::Apple(), amount));
  GameManager::NextGiftTime(engine::WallClock::Now() + std::chrono::minutes(timeForNextGift));
  // The new time is already set, so this switches the button off now instead of at the next poll.
  updateGiftStatus();
  if (giftBlackScreen) giftBlackScreen->SetActive(true);
  if (giftParticle) engine::Instantiate(giftParticle);
  SoundManager::PlayEffect(giftSfx);
  Invoke("HideGiftParticle", 2.0f);
  // Must stay inside this method, since the batch opened above lasts until the return.
  if (const int bonus = GiftBonus(GameManager::Booster3MoreFreeGift(), amount); bonus != 0) ExtraGift(bonus);
}

int MainMenu::GiftBonus(int booster, int amount) {
  // The one added below would otherwise pay an apple even for a booster of 0. For booster 10 and a
  // gift of 55 the share is 5.5, cut to 5, and the bonus is 6.
  if (booster == 0) return 0;
  const float e = (static_cast<float>(booster) / 100.0f) * static_cast<float>(amount);
  return static_cast<int>(e) + 1;
}

void MainMenu::ExtraGift(int val) {
  Toast::Show(std::to_string(val) + " EXTRA Oranges", 1.5f);
  GameManager::Apple(SaturatingAdd(GameManager::Apple(), val));
}

// Hides the black screen only; the particle copy made on the tap is not touched here.
void MainMenu::HideGiftParticle() {
  if (giftBlackScreen) giftBlackScreen->SetActive(false);
}

void MainMenu::ShowKnife(const std::string& path) {
  const engine::Sprite sprite = engine::Sprite::Load(path, 183);
  for (engine::SpriteRenderer* image :
       {selectedKnifeImage.get(), selectedKnifeImage2.get(), selectedKnifeImage3.get(), shadowselectedKnifeImage.get(),
        shadowselectedKnifeImage2.get(), shadowselectedKnifeImage3.get()})
    if (image) image->sprite = sprite;
}

void MainMenu::OnPlayClick() {
  SoundManager::PlayButtonClick();
  // Without the loading-screen helper the scene is loaded directly, so the button works either
  // way.
  if (GeneralFunction::intance) {
    GeneralFunction::intance->LoadSceneWithLoadingScreen("GameScene");
  } else {
    engine::SceneManager::LoadScene("GameScene");
  }
}

void MainMenu::RateGame() {
  SoundManager::PlayButtonClick();
  CUtils::OpenStore();
}

void MainMenu::OpenShopUI() {
  SoundManager::PlayButtonClick();
  if (KnifeShop::intance) KnifeShop::intance->showShop();
}

void MainMenu::OpenSettingUI() {
  SoundManager::PlayButtonClick();
  if (SettingUI::intance) SettingUI::intance->showUI();
}

void MainMenu::OpenPowerUpsWindow() {
  SoundManager::PlayButtonClick();
  if (PowerUps::instance) PowerUps::instance->ShowPanel();
}

}  // namespace game
