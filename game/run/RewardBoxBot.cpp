#include "game/run/RewardBoxBot.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/meta/RateGame.h"
#include "game/meta/RewardBox.h"
#include "game/meta/RewardBoxPanel.h"

namespace game {

namespace {

// Presses the button as a tap would, so its sound and handler run.
bool Press(engine::Object* o) {
  auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
  if (!button || !button->IsInteractable() || !o->activeInHierarchy()) return false;
  button->OnClick();
  return true;
}

engine::Object* Child(engine::Object* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name == name) return root;
  for (engine::Object* c : root->children())
    if (engine::Object* found = Child(c, name)) return found;
  return nullptr;
}

}  // namespace

void RewardBoxBot::Update() {
  // The rate prompt a boss fight may raise: "later", as most players answer.
  if (RateGame* rate = RateGame::instance.get(); rate && rate->uiPanel && rate->uiPanel->activeInHierarchy()) {
    const double now = engine::Time::timeAsDouble();
    if (_rateSeen < 0) _rateSeen = now;
    if (now - _rateSeen >= static_cast<double>(tapIntervalSeconds) && Press(Child(rate->uiPanel.get(), "ClosePanel")))
      _rateSeen = -1;
    return;
  }
  RewardBoxPanel* panel = RewardBoxPanel::intance.get();
  if (!panel || !panel->rewardPanel || !panel->rewardPanel->activeInHierarchy()) return;
  const double now = engine::Time::timeAsDouble();
  // A look at the panel before the first tap, then one tap per interval.
  if (_lastTap < 0 || RewardBoxPanel::intance.get() != _panel.get()) {
    _panel = panel;
    _lastTap = now;
    return;
  }
  if (now - _lastTap < static_cast<double>(tapIntervalSeconds)) return;
  _lastTap = now;
  if (panel->ProceedPanel && panel->ProceedPanel->activeInHierarchy()) {
    Press(Child(panel->ProceedPanel.get(), "ClosePanel"));
    return;
  }
  if (GameManager::Keys() < 1 || !panel->BoxContainer) return;
  std::vector<RewardBox*> boxes;
  panel->BoxContainer->GetComponentsInChildren<RewardBox>(boxes);
  for (RewardBox* box : boxes)
    if (!box->IsRewarded && Press(&box->gameObject())) return;
}

}  // namespace game
