// Boss fights: the banner before a boss log, and the end screen after it that awards the XP,
// announces an unlocked booster and may offer the rate prompt.
#include <spdlog/spdlog.h>

#include <exception>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/core/Saturating.h"
#include "game/meta/PowerUps.h"
#include "game/meta/ProgressBar.h"
#include "game/meta/RateGame.h"
#include "game/run/GamePlayManager.h"
#include "game/support/Music.h"
#include "game/support/SoundManager.h"

namespace game {

namespace {

void PlayOneOf(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
  const int index = GamePlayManager::PickClip(static_cast<int>(clips.size()));
  if (index >= 0) SoundManager::PlayEffect(clips[static_cast<size_t>(index)]);
}

}  // namespace

int GamePlayManager::PickClip(int count) { return count > 0 ? engine::Random::Range(0, count) : -1; }

engine::Routine GamePlayManager::OnBossFightStart() {
  if (SkipLevelButton) SkipLevelButton->SetActive(false);
  if (bossFightStart) bossFightStart->SetActive(true);
  PlayOneOf(bossFightStartSounds);
  if (Music::instance) Music::instance->Play(Music::Type::BossMusic);
  co_await engine::WaitForSeconds{2.0f};
  if (bossFightStart) bossFightStart->SetActive(false);
  setupGame();
}

engine::Routine GamePlayManager::OnBossFightEnd() {
  if (ContinueButton) ContinueButton->SetActive(false);
  const float old = PowerUps::LevelFraction(GameManager::XP());
  GameManager::XP(SaturatingAdd(GameManager::XP(), 10));
  if (PowerUps::instance) PowerUps::instance->SetBoosters();
  const float now = PowerUps::LevelFraction(GameManager::XP());
  if (bossFightEnd) bossFightEnd->SetActive(true);
  // The award completes a level: XP went from ...90 to a multiple of 100.
  const bool levelUp = old == 0.9f;
  if (levelUp) {
    ShowBonusPanel();
    if (ContinueButton) ContinueButton->SetActive(true);
  }
  PlayOneOf(bossFightEndSounds);
  ProgressBar* bar = xpPregressBar ? xpPregressBar->GetComponent<ProgressBar>() : nullptr;
  if (bar) bar->SetOldValue(old);
  const engine::Ref<ProgressBar> barRef(bar);
  co_await engine::WaitForSeconds{0.5f};
  if (levelUp) {
    if (barRef) barRef->AnimateBar(1.0f);
    co_await engine::WaitForSeconds{2.0f};
    if (barRef) barRef->SetOldValue(0.0f);
  } else if (barRef) {
    barRef->AnimateBar(now);
  }
  RatePromptStep();
  GameManager::TotalBosses(SaturatingAdd(GameManager::TotalBosses(), 1));
  co_await engine::WaitForSeconds{2.0f};
  if (!ContinueButton || !ContinueButton->activeSelf()) BossFightEndContinue();
}

// No rate prompt in the scene means no rate step. Any error reading what decides the prompt (a
// stored date that does not decode) skips it.
void GamePlayManager::RatePromptStep() {
  if (!RateGame::instance) return;
  try {
    if (!CUtils::IsGameRated() && GameManager::NextRateUsQuery() < engine::WallClock::Now() && GameManager::XP() >= 1) {
      if (ContinueButton) ContinueButton->SetActive(true);
      RateGame::instance->ShowPanel();
    }
  } catch (const std::exception& e) {
    spdlog::error("Rate prompt skipped: {}", e.what());
  }
}

void GamePlayManager::ShowBonusPanel() {
  if (GameManager::XP() > 699 || !PowerUps::instance) return;
  const std::string message = PowerUps::instance->GetLevelMessage();
  engine::Image* image = PowerUps::instance->GetLevelImage();
  if (boosterPanel) boosterPanel->SetActive(true);
  if (MessageText) MessageText->text(message);
  if (BonusImage && image) BonusImage->sprite(image->sprite());
}

void GamePlayManager::BossFightEndContinue() {
  // A second press (or the press racing the screen's own close) must not set up a second log.
  if (bossFightEnd && !bossFightEnd->activeSelf()) return;
  if (boosterPanel) boosterPanel->SetActive(false);
  if (bossFightEnd) bossFightEnd->SetActive(false);
  if (Music::instance) Music::instance->Play(Music::Type::GameMusic);
  ShowSkipButtonOutsideBossStages();
  setupGame();
}

}  // namespace game
