// The play scene's controller: starts a run, creates one log per stage, keeps one knife ready,
// throws it on a tap, advances stages and keeps the HUD current.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "game/level/Bosses.h"
#include "game/level/LogTemplate.h"
#include "game/level/RotationVariation.h"

namespace engine {
class AudioClip;
class Image;
class Text;
}  // namespace engine

namespace game {

class Circle;
class Knife;

class GamePlayManager : public engine::Component {
 public:
  static inline engine::Ref<GamePlayManager> instance;
  static engine::Rng& _rnd();

  // Log setup.
  std::vector<std::shared_ptr<LogTemplate>> circlePrefabs;
  std::vector<Bosses> BossPrefabs;
  engine::Ref<engine::Object> circleSpawnPoint;
  float circleWidthByScreen = 0.5f;
  engine::Prefab ApplePrefab;
  engine::Prefab MoneyPrefab;
  engine::Prefab AdditionalLifePrefab;

  // Knife setup.
  engine::Prefab knifePrefab;
  engine::Ref<engine::Object> KnifeSpawnPoint;
  float knifeHeightByScreen = 0.1f;
  // Knives in a log are drawn behind the wood so their points sink into it.
  int knifeOnLogSortingOrder = -1;

  // HUD.
  engine::Ref<engine::Text> lblScore;
  engine::Ref<engine::Text> lblStage;  // "STAGE N" with N the bosses played (TotalBosses), not Stage
  engine::Ref<engine::Text> lblLevel;
  std::vector<engine::Ref<engine::Image>> stageIcons;
  engine::Color stageIconActiveColor = engine::Color::White();
  engine::Color stageIconNormalColor{1, 1, 1, 0.3f};
  std::vector<engine::Ref<engine::Image>> LifeIcons;
  engine::Color LifeIconActiveColor = engine::Color::White();
  engine::Color LifeIconInactiveColor{1, 1, 1, 0.3f};
  engine::Ref<engine::Object> LifeCounter;
  engine::Ref<engine::Object> MoneyCounter;
  engine::Prefab MoneySpritePrefab;
  engine::Ref<engine::Object> SkipLevelButton;
  engine::Ref<engine::Object> ContinueButton;

  // Background.
  std::vector<std::string> Backgrounds;
  engine::Ref<engine::Object> BGImage;

  // Boss fights.
  engine::Ref<engine::Object> boosterPanel;
  engine::Ref<engine::Text> MessageText;
  engine::Ref<engine::Image> BonusImage;
  engine::Ref<engine::Object> bossFightStart;
  engine::Ref<engine::Object> bossFightEnd;
  // The design's names, misspellings kept (Pregress, Socre, Lable, Cancle: see game/README.md).
  engine::Ref<engine::Object> xpPregressBar;
  std::vector<std::shared_ptr<engine::AudioClip>> bossFightStartSounds;
  std::vector<std::shared_ptr<engine::AudioClip>> bossFightEndSounds;

  // Game over and continue.
  engine::Ref<engine::Object> adsShowView;
  engine::Ref<engine::Image> adTimerImage;
  engine::Ref<engine::Text> adSocreLbl;
  engine::Ref<engine::Object> gameOverView;
  engine::Ref<engine::Text> gameOverSocreLbl;
  engine::Ref<engine::Text> gameOverStageLbl;
  engine::Ref<engine::Object> newBestScore;
  engine::Ref<engine::Object> prepareForAd;
  // Buttons of the game-over view shown only while the screen they open exists.
  engine::Ref<engine::Object> OpenShopButton;
  engine::Ref<engine::Object> SettingClickButton;

  // The rewarded video of the continue offer and the reward boxes' offer of keys; empty: the ads
  // gateway's (tests stand in a fake one). Without a video neither offer is made.
  struct RewardedVideo {
    std::function<bool()> loaded;
    std::function<void(std::function<void()> onReward, std::function<void()> onClose)> show;
  };
  RewardedVideo rewardedVideo;

  // Reward boxes.
  engine::Prefab RewardBoxPanelPrefab;
  engine::Ref<engine::Object> RewardBoxPanelParent;

  // Debug start.
  bool isDebug = false;
  int cLevel = 1;

  // Run state.
  engine::Ref<Circle> currentCircle;
  engine::Ref<Knife> currentKnife;
  bool usedAdContinue = false;
  bool doneWatchingAd = false;
  engine::RoutineHandle currentShowingAdsPopup = 0;
  int totalSpawnKnife() const { return _totalSpawnKnife; }
  void totalSpawnKnife(int value) { _totalSpawnKnife = value; }

  GamePlayManager();
  void Awake() override;
  void Start() override;
  void Update() override;

  void startGame();
  void setupGame();
  engine::Routine GenerateKnife();
  void NextLevel();
  void SkipLevelButtonClick();
  void UpdateLable();
  void UpdateLifes();
  void UpdateMoneys();
  bool IsAdAvailable() const;
  // Plays the rewarded video; `onReward` once it is earned and `onClose` (may be empty) when it
  // goes, later on the main thread, in either order. False, and nothing shown, without a video.
  bool PlayRewardedVideo(std::function<void()> onReward, std::function<void()> onClose);

  // End of a run.
  void GameOver();
  engine::Routine showAdPopup();
  void OnShowAds();
  void CancleAdsShow();
  void InstanceOnAd();
  void InstanceOnAdClosed();
  void AdShowSucessfully();
  void showGameOverPopup();
  void PrepareForAd();
  void RestartGame();
  void BackToHome();
  void OpenShop();
  void SettingClick();
  void RateGame();
  void ShareClick();
  void FBClick();

  // Boss fights.
  engine::Routine OnBossFightStart();
  engine::Routine OnBossFightEnd();
  void ShowBonusPanel();
  void BossFightEndContinue();
  // Index into a list of `count` clips, uniform over all of them; -1 for an empty list.
  static int PickClip(int count);
  // How long after a video's close its reward may still come and grant the continue.
  static constexpr float kLateRewardSeconds = 0.5f;

  // Log generators.
  void spawnCircle();
  Circle* ChangeCircle(Circle* editCircle);
  // Rewrites boss `bossNumber`'s template and returns it; a number outside BossPrefabs is a
  // caller bug: null then (after stopping a debug build).
  LogTemplate* BossCircleGenerator(int bossNumber);
  RotationVariation GenerateRotation(bool isLight);

  // Called by the autoplay bot instead of a tap.
  void Throw();

 private:
  void PickBackground();
  void ShowSkipButtonOutsideBossStages();
  void RatePromptStep();
  // Opens the reward-box panel when enough keys are held; true when it now holds the run.
  bool OpenRewardBoxes();
  engine::Routine EndRunUnlessRewarded();
  int _totalSpawnKnife = 0;
  // A stage change is under way (set by NextLevel, cleared when the next log is set up), so a
  // second skip or a late call cannot start another.
  bool _stageChangePending = false;
};

}  // namespace game
