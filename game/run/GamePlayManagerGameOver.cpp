// The end of a run: the continue offer, the rewarded video that grants it, the game-over view
// and the play scene's button handlers.
#include <spdlog/spdlog.h>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdController.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/core/GameStringConstants.h"
#include "game/knife/KnifeCounter.h"
#include "game/meta/KnifeShop.h"
#include "game/meta/RateGame.h"
#include "game/meta/SettingUI.h"
#include "game/run/GamePlayManager.h"
#include "game/support/GeneralFunction.h"
#include "game/support/Music.h"
#include "game/support/SoundManager.h"
#include "sdk/analytics/Analytics.h"

namespace game {

namespace {

void StopTick() {
  if (SoundManager::instance) SoundManager::instance->StopTimerSound();
}

void Show(const engine::Ref<engine::Object>& panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

void LoadScene(const std::string& name) {
  if (GeneralFunction::intance) {
    GeneralFunction::intance->LoadSceneByName(name);
  } else {
    engine::SceneManager::LoadScene(name);
  }
}

}  // namespace

void GamePlayManager::GameOver() {
  Show(SkipLevelButton, false);
  GameManager::isGameOver = true;
  // A run that ends in a boss fight leaves its theme with it.
  if (Music::instance) Music::instance->Play(Music::Type::GameMusic);
  const int stage = GameManager::Stage();
  spdlog::info("Game over at stage {} with score {}", stage, GameManager::score());
  sdk::Analytics::Design().NewDesignEvent("Game Over", static_cast<float>(stage));
  if (GameStringConstants::hasAnalyticsService) sdk::Analytics::Events().LogEvent("game_over", "stage", stage);
  if (!usedAdContinue && IsAdAvailable()) {
    currentShowingAdsPopup = StartCoroutine(showAdPopup());
  } else {
    showGameOverPopup();
  }
}

engine::Routine GamePlayManager::showAdPopup() {
  Show(adsShowView, true);
  if (adSocreLbl) adSocreLbl->text(std::to_string(GameManager::score()));
  if (SoundManager::instance) SoundManager::instance->PlayTimerSound();
  // Float steps, as the ring shows them: the sum stays just above zero after a hundred steps,
  // so the offer expires on the 101st, about 10.1 s after it opened.
  float t = 1.0f;
  if (adTimerImage) adTimerImage->fillAmount(t);
  co_await engine::WaitForSeconds{0.1f};
  for (t += -0.01f; t > 0; t += -0.01f) {
    if (adTimerImage) adTimerImage->fillAmount(t);
    co_await engine::WaitForSeconds{0.1f};
  }
  CancleAdsShow();
  StopTick();
}

void GamePlayManager::OnShowAds() {
  doneWatchingAd = false;
  StopTick();
  SoundManager::PlayButtonClick();
  usedAdContinue = true;
  StopCoroutine(currentShowingAdsPopup);
  currentShowingAdsPopup = 0;
  const engine::Ref<GamePlayManager> self(this);
  auto onReward = [self] {
    if (self) self->InstanceOnAd();
  };
  auto onClose = [self] {
    if (self) self->InstanceOnAdClosed();
  };
  if (PlayRewardedVideo(onReward, onClose)) return;
  // A video that went away since the offer opened would leave the offer up with nothing to
  // press; it counts as closed without a reward.
  spdlog::warn("No rewarded video to show; the run ends");
  Show(adsShowView, false);
  usedAdContinue = false;
  showGameOverPopup();
}

void GamePlayManager::InstanceOnAd() {
  if (!usedAdContinue) return;
  doneWatchingAd = true;
  AdShowSucessfully();
}

void GamePlayManager::InstanceOnAdClosed() {
  if (!usedAdContinue || doneWatchingAd) return;
  // Networks may report the close of a video watched to the end before its reward, so the run
  // ends only if no reward follows shortly after.
  Show(adsShowView, false);
  StartCoroutine(EndRunUnlessRewarded());
}

engine::Routine GamePlayManager::EndRunUnlessRewarded() {
  co_await engine::WaitForSeconds{kLateRewardSeconds};
  if (!usedAdContinue || doneWatchingAd) co_return;
  usedAdContinue = false;
  showGameOverPopup();
}

void GamePlayManager::AdShowSucessfully() {
  Show(adsShowView, false);
  GameManager::Lives(GameStringConstants::livesCount);
  if (GameManager::Lives() == 3) UpdateLifes();
  totalSpawnKnife(totalSpawnKnife() - 1);
  GameManager::isGameOver = false;
  if (KnifeCounter::intance) KnifeCounter::intance->setHitedKnife(totalSpawnKnife());
  if (!KnifeSpawnPoint || KnifeSpawnPoint->childCount() == 0) StartCoroutine(GenerateKnife());
  // The run goes on, so the skip button it lost at the game over comes back.
  ShowSkipButtonOutsideBossStages();
}

void GamePlayManager::CancleAdsShow() {
  StopTick();
  SoundManager::PlayButtonClick();
  StopCoroutine(currentShowingAdsPopup);
  currentShowingAdsPopup = 0;
  Show(adsShowView, false);
  showGameOverPopup();
}

void GamePlayManager::showGameOverPopup() {
  Show(gameOverView, true);
  if (gameOverSocreLbl) gameOverSocreLbl->text(std::to_string(GameManager::score()));
  if (gameOverStageLbl) gameOverStageLbl->text("Stage " + std::to_string(GameManager::Stage()));
  const bool best = GameManager::score() >= GameManager::HighScore();
  if (best) GameManager::HighScore(GameManager::score());
  Show(newBestScore, best);
  // Shown only while the screen they open exists.
  Show(OpenShopButton, static_cast<bool>(KnifeShop::intance));
  Show(SettingClickButton, static_cast<bool>(SettingUI::intance));
  CUtils::ShowInterstitialAd();
}

void GamePlayManager::PrepareForAd() {
  Show(prepareForAd, true);
  engine::MakeSequence(&gameObject()).AppendInterval(2.0f).AppendCallback([overlay = prepareForAd] {
    Show(overlay, false);
  });
}

void GamePlayManager::RestartGame() {
  SoundManager::PlayButtonClick();
  LoadScene("GameScene");
}

void GamePlayManager::BackToHome() {
  SoundManager::PlayButtonClick();
  LoadScene("HomeScene");
}

void GamePlayManager::OpenShop() {
  SoundManager::PlayButtonClick();
  if (KnifeShop::intance) KnifeShop::intance->showShop();
}

void GamePlayManager::SettingClick() {
  SoundManager::PlayButtonClick();
  if (SettingUI::intance) SettingUI::intance->showUI();
}

void GamePlayManager::RateGame() {
  SoundManager::PlayButtonClick();
  CUtils::SetRateGame();
  CUtils::OpenStore();
  if (RateGame::instance) RateGame::instance->ClosePanel();
}

void GamePlayManager::ShareClick() {
  if (GameStringConstants::hasAnalyticsService) sdk::Analytics::Events().LogEvent("share_click");
  SoundManager::PlayButtonClick();
}

void GamePlayManager::FBClick() { SoundManager::PlayButtonClick(); }

}  // namespace game
