// The play scene's controller: starts a run, creates one log per stage, keeps one knife ready,
// throws it on a tap, advances stages and keeps the HUD current.
#pragma once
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
  engine::Ref<engine::Text> lblStage;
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
  void GameOver();

  // Log generators.
  void spawnCircle();
  Circle* ChangeCircle(Circle* editCircle);
  LogTemplate* BossCircleGenerator(int bossNumber);
  RotationVariation GenerateRotation(bool isLight);

  // Called by the autoplay bot instead of a tap.
  void Throw();

 private:
  engine::Routine OnBossFightStart();
  engine::Routine OnBossFightEnd();
  void PickBackground();
  int _totalSpawnKnife = 0;
};

}  // namespace game
