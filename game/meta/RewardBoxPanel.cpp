/*
 * Carries the reward-box panel from its creation to handing the run back. Each opened box calls
 * GetReward, which spends a key and then keeps the panel open, offers keys for a video, or closes
 * it. GameManager holds the key count and the icon strip is brought in line with it after each
 * change. The _closing flag stops late callbacks from acting during the two seconds between
 * closing and removal.
 */
#include "game/meta/RewardBoxPanel.h"

#include <spdlog/spdlog.h>

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/core/Singleton.h"
#include "game/meta/RewardBox.h"
#include "game/run/GamePlayManager.h"
#include "game/support/GeneralFunction.h"

namespace game {

bool RewardBoxPanel::Open(const engine::Prefab& prefab, engine::Object* parent) {
  if (!prefab) return false;
  engine::Object* copy = engine::Instantiate(prefab, parent);
  RewardBoxPanel* panel = copy ? copy->GetComponentInChildren<RewardBoxPanel>(true) : nullptr;
  // Awake claims the handle, so finding this copy in it proves that the copy took charge; an older
  // live panel would still hold it.
  if (panel && intance.get() == panel) return true;
  spdlog::error("The reward-box panel did not open; the run goes on");
  // A later copy may already have queued its own removal in Awake.
  if (copy && !copy->IsDestroyQueued()) engine::Destroy(copy);
  return false;
}

void RewardBoxPanel::Awake() { ClaimInstance(intance, this, LaterCopy::DestroyAtEndOfFrame); }

void RewardBoxPanel::Start() {
  spdlog::info("Reward boxes open with {} keys (frame {})", GameManager::Keys(), engine::Time::frameCount());
  UpdateKeys(GameManager::Keys());
}

void RewardBoxPanel::ShowPanel() {
  if (rewardPanel) rewardPanel->SetActive(true);
  UpdateKeys(GameManager::Keys());
}

void RewardBoxPanel::UpdateKeys(int count) {
  if (!AvailableKeysRoot) return;
  if (count < 0) count = 0;
  int c = AvailableKeysRoot->childCount();
  for (; c < count; ++c) engine::Instantiate(AvailableKeyPrefab, {0, 0, 0}, 0, AvailableKeysRoot.get());
  // At most one of the two loops runs: going from 3 icons to 2 removes one here. Removal has to be
  // immediate, so that child 0 is a different icon on each pass.
  for (; c > count; --c) engine::DestroyImmediate(AvailableKeysRoot->GetChild(0));
}

int RewardBoxPanel::ClosedBoxes() const {
  if (!BoxContainer) return 0;
  std::vector<RewardBox*> boxes;
  BoxContainer->GetComponentsInChildren<RewardBox>(boxes);
  int closed = 0;
  for (RewardBox* box : boxes)
    if (!box->IsRewarded) ++closed;
  return closed;
}

// RewardBox calls this after checking that a key is held and marking itself rewarded, so the box
// just opened no longer counts as closed.
void RewardBoxPanel::GetReward() {
  GameManager::Keys(GameManager::Keys() - 1);
  UpdateKeys(GameManager::Keys());
  if (GamePlayManager::instance) GamePlayManager::instance->UpdateMoneys();
  const int closed = ClosedBoxes();
  // Keys left over with every box open would leave nothing to tap: the panel closes and the
  // keys are kept.
  if (GameManager::Keys() > 0 && closed > 0) return;
  // The offer needs a closed box for each key it gives. With nine boxes and three keys, the last
  // key leaves six closed and the offer comes; with five boxes only two are left and the panel
  // closes.
  if (GameManager::Keys() == 0 && closed >= kKeysToOpen && ProceedPanel) {
    StartCoroutine(OfferKeysOnceTheApplesLand());
  } else {
    ClosePanel();
  }
}

engine::Routine RewardBoxPanel::OfferKeysOnceTheApplesLand() {
  co_await engine::WaitForSeconds{kOfferDelaySeconds};
  co_await engine::WaitUntil{[] { return RewardBox::applesInFlight() <= 0; }};
  // Tested again because the panel may have closed during the two waits.
  if (!_closing && ProceedPanel) ProceedPanel->SetActive(true);
}

// The play scene's rewarded video; without one the offer is over and the panel closes.
void RewardBoxPanel::GetKeysForAds() {
  // The reward may arrive after the panel is gone, so the callback holds a Ref and checks it.
  const engine::Ref<RewardBoxPanel> self(this);
  auto onReward = [self] {
    if (self) self->InstanceOnAdRewarded();
  };
  GamePlayManager* gm = GamePlayManager::instance.get();
  if (!gm || !gm->PlayRewardedVideo(onReward, nullptr)) ClosePanel();
}

void RewardBoxPanel::InstanceOnAdRewarded() {
  if (_closing) return;
  if (ProceedPanel) ProceedPanel->SetActive(false);
  GameManager::Keys(kKeysToOpen);
  UpdateKeys(kKeysToOpen);
  if (GamePlayManager::instance) GamePlayManager::instance->UpdateMoneys();
}

void RewardBoxPanel::ClosePanel() {
  // Once: a second close would advance the run twice.
  if (_closing) return;
  _closing = true;
  if (rewardPanel) rewardPanel->SetActive(false);
  // Give up the handle now, so a panel the run opens within the next two seconds takes charge
  // instead of removing itself.
  if (intance.get() == this) intance = nullptr;
  // Below stage 2, or with no play manager, the run begins by loading the scene; otherwise the
  // live manager moves on to the next level.
  if (GameManager::Stage() < 2 || !GamePlayManager::instance) {
    if (GeneralFunction::intance) {
      GeneralFunction::intance->LoadSceneByName("GameScene");
    } else {
      engine::SceneManager::LoadScene("GameScene");
    }
  } else {
    GamePlayManager::instance->NextLevel();
  }
  engine::Destroy(&gameObject(), 2.0f);
}

}  // namespace game
