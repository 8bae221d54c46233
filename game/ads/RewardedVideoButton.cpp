#include "game/ads/RewardedVideoButton.h"

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdController.h"
#include "game/ads/CUtils.h"
#include "game/ads/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/core/Saturating.h"
#include "game/core/GameSettings.h"
#include "game/scenes/UiKit.h"
#include "game/support/Sound.h"
#include "game/support/Toast.h"

namespace game {

namespace {
int Period() { return GameConfig::CurrentRewardedVideoPeriod(); }
}  // namespace

void RewardedVideoButton::Start() { UpdateAmountLabel(); }

void RewardedVideoButton::UpdateAmountLabel() {
  // append rather than "+" + std::string: g++ 12 sees a false -Wrestrict overlap in the latter.
  if (amountLabel && GameConfig::instance)
    amountLabel->text(std::string("+").append(std::to_string(GameConfig::instance->rewardedVideoAmount())));
}

bool RewardedVideoButton::IsAvailableToShow() const {
  return CUtils::IsActionAvailable(ACTION_NAME, Period(), true) && AdController::VideoReady();
}

void RewardedVideoButton::OnClick() {
  const bool available = CUtils::IsActionAvailable(ACTION_NAME, Period(), true);
  if (available && AdController::VideoReady()) {
    engine::Ref<RewardedVideoButton> self(this);
    AdController::instance->ShowRewardBasedVideo(
        [self] {
          if (self) {
            self->InstanceOnAdRewarded();
          } else {
            Pay();
          }
        },
        nullptr);
  } else if (available) {
    Toast::Show("Ad is not available now, please wait..", 1.5f);
  } else {
    const int n = static_cast<int>(std::trunc(Period() - CUtils::GetActionDeltaTime(ACTION_NAME)));
    Toast::Show("Please wait " + std::to_string(n) + " seconds for the next ad", 1.5f);
  }
  if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
}

void RewardedVideoButton::InstanceOnAdRewarded() {
  Pay();
  UpdateAmountLabel();
}

void RewardedVideoButton::Pay() {
  const int amount = GameConfig::instance ? GameConfig::instance->rewardedVideoAmount()
                                          : GameSettings::Current().rewardedVideoAmount +
                                                GameManager::Booster4MoreOrangesForVideo();
  GameManager::Apple(SaturatingAdd(GameManager::Apple(), amount));
  Toast::Show("You've received " + std::to_string(amount) + " apples", 2);
  CUtils::SetActionTime(ACTION_NAME);
}

RewardedVideoButton* BuildRewardedVideoButton(engine::Object* parent, float anchorX, float anchorY, float offsetX,
                                              float offsetY) {
  engine::Button* button = ui::IconButton(parent, "WatchVideoForApples", "Sprites/UI/button", {anchorX, anchorY},
                                          {offsetX, offsetY}, {196, 64}, engine::Color::Hex(0xf5a623));
  engine::Object* face = &button->gameObject();
  ui::Picture(face, "VideoIcon", "Sprites/UI/play", {0, 0.5f}, {28, -3}, {26, 26});
  ui::Label(face, "VideoLabel", "FREE", 22, {0, 0.5f}, {70, -4}, {60, 40});
  ui::Picture(face, "VideoOrange", "Sprites/UI/orange_icon", {1, 0.5f}, {-26, -3}, {28, 28});
  auto* rewarded = face->AddComponent<RewardedVideoButton>();
  rewarded->amountLabel = ui::Label(face, "VideoAmount", "", 22, {1, 0.5f}, {-70, -4}, {52, 40},
                                    engine::TextAnchor::MiddleRight, engine::Color::Hex(0xfff3c4));
  button->onClick.AddListener(rewarded, [rewarded] { rewarded->OnClick(); });
  return rewarded;
}

}  // namespace game
