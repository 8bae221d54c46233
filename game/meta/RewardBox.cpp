#include "game/meta/RewardBox.h"

#include <spdlog/spdlog.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Saturating.h"
#include "game/meta/RewardBoxPanel.h"
#include "game/support/GeneralFunction.h"

namespace game {

namespace {

// A generator made for this one draw, seeded from the clock; under --seed from the process seed
// and the draw's number, so seeded runs replay and still draw different amounts.
int DrawApples() {
  engine::Rng rnd(std::string("RewardBox") + std::to_string(++RewardBox::drawsMade));
  return rnd.Next(7, 25);
}

}  // namespace

void RewardBox::Awake() {
  if (target) targetPosition = target->position();
}

void RewardBox::ShowApples() {
  if (GeneralFunction::intance) GeneralFunction::intance->ShowApples(GameManager::Apple());
}

void FlyingApple::OnDestroy() {
  if (GeneralFunction::applesOnTheWay > 0) --GeneralFunction::applesOnTheWay;
  RewardBox::ShowApples();
}

void RewardBox::GetReward() {
  if (IsRewarded || GameManager::Keys() < 1) return;
  if (OpenedBox) OpenedBox->SetActive(true);
  if (ClosedBox) ClosedBox->SetActive(false);
  IsRewarded = true;
  const int amount = DrawApples();
  if (rewardText) rewardText->text(std::string("+") + std::to_string(amount));
  spdlog::info("Reward box {} pays {} apples", gameObject().name, amount);
  // Stored in one write before anything flies; the icons then count the label up.
  GameManager::Apple(SaturatingAdd(GameManager::Apple(), amount));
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
    ++GeneralFunction::applesOnTheWay;
    const float seconds = engine::Random::Range(minAnimDuration, maxAnimDuration);
    engine::Move(icon, targetPosition, seconds).SetEase(easeType).OnComplete([icon] { engine::Destroy(icon); });
  }
  ShowApples();
}

}  // namespace game
