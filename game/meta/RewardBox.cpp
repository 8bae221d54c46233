#include "game/meta/RewardBox.h"

#include <chrono>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/meta/RewardBoxPanel.h"
#include "game/support/GeneralFunction.h"

namespace game {

namespace {

// A generator made for one draw, seeded from the clock (or from --seed, so seeded runs replay).
int DrawApples() {
  const auto seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Rng rnd = engine::Rng::ProcessSeed() ? engine::Rng("RewardBox") : engine::Rng(seed);
  return rnd.Next(7, 25);
}

}  // namespace

void RewardBox::Awake() {
  if (target) targetPosition = target->position();
}

void RewardBox::ShowApples() {
  if (GeneralFunction::intance) GeneralFunction::intance->ShowApples(GameManager::Apple() - _applesInFlight);
}

void FlyingApple::OnDestroy() {
  if (RewardBox::_applesInFlight > 0) --RewardBox::_applesInFlight;
  RewardBox::ShowApples();
}

void RewardBox::GetReward() {
  if (IsRewarded || GameManager::Keys() < 1) return;
  if (OpenedBox) OpenedBox->SetActive(true);
  if (ClosedBox) ClosedBox->SetActive(false);
  IsRewarded = true;
  const int amount = DrawApples();
  if (rewardText) rewardText->text("+" + std::to_string(amount));
  // Stored in one write before anything flies.
  GameManager::Apple(GameManager::Apple() + amount);
  Animate(gameObject().position(), amount);
  if (RewardBoxPanel::intance) RewardBoxPanel::intance->GetReward();
}

void RewardBox::Animate(engine::Vec3 position, int amount) {
  for (int i = 0; i < amount; ++i) {
    const float dx = engine::Random::Range(-spread, spread);
    const float dy = engine::Random::Range(-spread, spread);
    engine::Object* icon = engine::Instantiate(animatedCoinPrefab, {position.x + dx, position.y + dy, position.z}, 0,
                                               parent ? parent.get() : gameObject().parent());
    icon->AddComponent<FlyingApple>();
    ++_applesInFlight;
    const float seconds = engine::Random::Range(minAnimDuration, maxAnimDuration);
    engine::Move(icon, targetPosition, seconds).SetEase(easeType).OnComplete([icon] { engine::Destroy(icon); });
  }
  ShowApples();
}

}  // namespace game
