// The reward-box panel the play scene opens when three or more keys are held at the start of a
// run or between stages: a field of boxes, a strip of key icons, and an offer of three more keys
// for a rewarded video. Closing resumes the run.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace game {

class RewardBoxPanel : public engine::Component {
 public:
  // The live one; "intance" is the design's spelling (see game/README.md).
  static inline engine::Ref<RewardBoxPanel> intance;
  // Keys held that open the panel, and the keys a video gives for the boxes still closed.
  static constexpr int kKeysToOpen = 3;

  engine::Ref<engine::Object> rewardPanel;
  engine::Prefab AvailableKeyPrefab;
  engine::Ref<engine::Object> AvailableKeysRoot;
  engine::Ref<engine::Object> ProceedPanel;
  engine::Ref<engine::Object> BoxContainer;

  // Creates the panel from `prefab` under `parent`. Returns true when a live panel now holds the
  // run, false when there is no template or the copy did not take charge, so the caller goes on
  // with the run instead of waiting for a panel that is not there.
  static bool Open(const engine::Prefab& prefab, engine::Object* parent);

  void Awake() override;
  void Start() override;

  void GetReward();
  void UpdateKeys(int count);
  void ShowPanel();
  void ClosePanel();
  void GetKeysForAds();
  void InstanceOnAdRewarded();

  // Boxes on the panel still closed.
  int ClosedBoxes() const;

 private:
  bool _closing = false;
};

}  // namespace game
