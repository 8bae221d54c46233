/*
 * Decides when the rating prompt is due and stores the next wait when it closes. Rating and
 * dismissing both end in ClosePanel, so either one pushes the next time 24 hours ahead; IsDue
 * reads that time back through NextQuery.
 */
#include "game/meta/RateGame.h"

#include <spdlog/spdlog.h>

#include <chrono>

#include "engine/core/Object.h"
#include "engine/core/WallClock.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/core/Singleton.h"
#include "game/support/SoundManager.h"

namespace game {

void RateGame::Awake() {
  if (!ClaimInstance(instance, this, LaterCopy::DestroyAtEndOfFrame)) return;
  // A wait that does not decode would skip the prompt at every boss fight for ever.
  GameManager::ForgetUndecodableDateTime("RateUsQueryTime");
}

void RateGame::ShowPanel() {
  if (uiPanel) uiPanel->SetActive(true);
}

void RateGame::RateGameClick() {
  SoundManager::PlayButtonClick();
  CUtils::SetRateGame();
  CUtils::OpenStore();
  ClosePanel();
}

void RateGame::ClosePanel() {
  GameManager::NextRateUsQuery(engine::WallClock::Now() + kWait);
  if (uiPanel) uiPanel->SetActive(false);
}

GameManager::DateTime RateGame::NextQuery() {
  const GameManager::DateTime next = GameManager::NextRateUsQuery();
  const GameManager::DateTime latest = engine::WallClock::Now() + kWait;
  if (next <= latest) return next;
  // After this rewrite IsDue answers false, because the stored time is now a full wait ahead.
  GameManager::NextRateUsQuery(latest);
  return latest;
}

bool RateGame::IsDue() {
  // Tested first, so a rated game or a player without XP neither reads nor rewrites the stored
  // time.
  if (CUtils::IsGameRated() || GameManager::XP() <= 0) return false;
  try {
    return NextQuery() < engine::WallClock::Now();
  } catch (const DateTimeDecodeError& e) {
    spdlog::warn("RateUsQueryTime: {}; the rate prompt counts as due", e.what());
    return true;
  }
}

}  // namespace game
