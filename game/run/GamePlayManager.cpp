/*
 * Runs the play scene as a cycle. startGame resets the run, setupGame places a log and starts
 * GenerateKnife, and a tap or key reaches Throw, which launches the knife and starts GenerateKnife
 * for the next one. NextLevel removes the log and leads back to setupGame after a short delay, a
 * boss banner or a boss end screen. Because these steps run across frames, currentKnife, the spawn
 * count and _stageChangePending carry the state between them.
 */
#include "game/run/GamePlayManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdController.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/core/GameStringConstants.h"
#include "game/core/Saturating.h"
#include "game/core/Singleton.h"
#include "game/knife/Knife.h"
#include "game/knife/KnifeCounter.h"
#include "game/level/Circle.h"
#include "game/meta/RewardBoxPanel.h"
#include "sdk/analytics/Analytics.h"

namespace game {

engine::Rng& GamePlayManager::_rnd() {
  static engine::Rng rnd("GamePlayManager");
  return rnd;
}

GamePlayManager::GamePlayManager() {
  // NextLevel starts setupGame by this name through Invoke, so the two strings must match.
  RegisterMethod("setupGame", [this] { setupGame(); });
}

void GamePlayManager::Awake() {
  engine::Device::targetFrameRate(60);
  engine::Device::vSyncCount(0);
  // A copy that fails to claim the instance leaves before it subscribes, so it adds no second
  // label listener.
  if (!ClaimInstance(instance, this, LaterCopy::DestroyAtEndOfFrame)) return;
  GameManager::onRunValuesChanged.AddListener(this, [this] { UpdateLable(); });
}

void GamePlayManager::PickBackground() {
  if (Backgrounds.empty() || !BGImage) return;
  const int index = _rnd().Next(0, static_cast<int>(Backgrounds.size()));
  if (auto* sprite = BGImage->GetComponent<engine::SpriteRenderer>())
    sprite->sprite = engine::Sprite::Load(Backgrounds[static_cast<size_t>(index)]);
}

void GamePlayManager::Start() {
  if (LifeCounter) LifeCounter->SetActive(GameStringConstants::livesCount == 3);
  PickBackground();
  engine::EventSystem::ClaimPlayKeys(*this);
  startGame();
  sdk::Analytics::Design().NewDesignEvent("Start Game", 1.0f);
  if (GameStringConstants::hasAnalyticsService) sdk::Analytics::Events().LogEvent("start_new_game");
}

void GamePlayManager::startGame() {
  if (AdController::instance) AdController::instance->ShowBanner();
  GameManager::score(0);
  GameManager::Stage(1);
  // The flag is static and outlives a scene reload; left set, GenerateKnife would hand out no
  // knife after a restart.
  GameManager::isGameOver = false;
  usedAdContinue = false;
  if (isDebug) GameManager::Stage(cLevel);
  if (OpenRewardBoxes()) return;
  setupGame();
  UpdateMoneys();
}

// A panel that cannot open never holds the run: it goes on as with fewer keys.
bool GamePlayManager::OpenRewardBoxes() {
  if (GameManager::Keys() < RewardBoxPanel::kKeysToOpen) return false;
  return RewardBoxPanel::Open(RewardBoxPanelPrefab, RewardBoxPanelParent.get());
}

void GamePlayManager::setupGame() {
  _stageChangePending = false;
  spawnCircle();
  if (!currentCircle) return;
  if (KnifeCounter::intance) KnifeCounter::intance->setUpCounter(currentCircle->totalKnife);
  // Reset before GenerateKnife starts, since the last log's count could already reach the new
  // log's totalKnife and no knife would come.
  totalSpawnKnife(0);
  StartCoroutine(GenerateKnife());
  UpdateLifes();
  UpdateMoneys();
}

engine::Routine GamePlayManager::GenerateKnife() {
  // Throw starts this routine while the thrown knife may still hang under the spawn point; waiting
  // for it to empty keeps one knife there at a time.
  co_await engine::WaitUntil{[this] { return !KnifeSpawnPoint || KnifeSpawnPoint->childCount() == 0; }};
  if (!KnifeSpawnPoint || !currentCircle) co_return;
  // Tested after the wait, during which the run may have ended. With totalKnife 7, a count of 6
  // still gives the seventh knife and a count of 7 gives none.
  if (totalSpawnKnife() >= currentCircle->totalKnife || GameManager::isGameOver) co_return;
  totalSpawnKnife(totalSpawnKnife() + 1);
  const engine::Prefab& prefab = GameManager::selectedKnifePrefab ? GameManager::selectedKnifePrefab : knifePrefab;
  const engine::Vec3 at = KnifeSpawnPoint->position() - engine::Vec3{0, 2, 0};
  engine::Object* knife = engine::Instantiate(prefab, at, 0, KnifeSpawnPoint.get());
  knife->localRotation = 0;
  knife->localScale = {1, 1, 1};
  // Measured at scale 1, then scaled to the wanted share of the screen height: height 10, share
  // 0.1 and a sprite 2 high give 0.5. A sprite without height keeps scale 1, which avoids dividing
  // by zero.
  if (auto* sprite = knife->GetComponentInChildren<engine::SpriteRenderer>(true)) {
    const float h = sprite->bounds().h;
    if (h > 0) {
      const float s = GameManager::ScreenHeight() * knifeHeightByScreen / h;
      knife->localScale = {s, s, s};
    }
  }
  // Slides the knife up from 2 units below to the spawn point.
  engine::LocalMoveY(knife, 0, 0.1f);
  knife->name = "Knife" + std::to_string(totalSpawnKnife());
  currentKnife = knife->GetComponent<Knife>();
}

namespace {

// Space, Up and Return (a controller's A) throw as a tap does, unless the focus ring is up and
// Return is pressing a button.
bool ThrowKeyDown() {
  using engine::Input, engine::KeyCode;
  if (Input::GetKeyDown(KeyCode::Space)) return true;
  return !engine::EventSystem::FocusShown() && (Input::GetKeyDown(KeyCode::Up) || Input::GetKeyDown(KeyCode::Return));
}

}  // namespace

void GamePlayManager::Update() {
  if (!currentKnife || currentKnife->isFire) return;
  // Keys come before the pointer test, so a pointer resting on a button does not block them.
  if (ThrowKeyDown()) {
    Throw();
    return;
  }
  if (!engine::Input::GetMouseButtonDown(0)) return;
  if (engine::EventSystem::IsPointerOverUI()) {
    spdlog::debug("Pointer over game object");
    return;
  }
  Throw();
}

void GamePlayManager::Throw() {
  // Checked here as well as in Update because the autoplay bot calls Throw directly.
  if (!currentKnife || currentKnife->isFire) return;
  if (KnifeCounter::intance) KnifeCounter::intance->setHitedKnife(totalSpawnKnife());
  currentKnife->ThrowKnife();
  StartCoroutine(GenerateKnife());
}

void GamePlayManager::NextLevel() {
  if (_stageChangePending) {
    spdlog::debug("A stage change is already under way; NextLevel ignored");
    return;
  }
  CUtils::ShowInterstitialAd();
  if (currentCircle) currentCircle->destroyMeAndAllKnives();
  // The panel calls NextLevel again when it closes.
  if (OpenRewardBoxes()) return;
  // Set only once no panel holds the run; set earlier, it would make the panel's own call be
  // ignored.
  _stageChangePending = true;
  // The stage is tested before and after it is raised. If 5 is a boss stage, going from 4 to 5
  // shows the banner, and going from 5 to 6 shows the end screen.
  if (!IsBossStage(GameManager::Stage())) {
    GameManager::Stage(SaturatingAdd(GameManager::Stage(), 1));
    if (!IsBossStage(GameManager::Stage())) {
      Invoke("setupGame", 0.3f);
    } else {
      StartCoroutine(OnBossFightStart());
    }
  } else {
    GameManager::Stage(SaturatingAdd(GameManager::Stage(), 1));
    StartCoroutine(OnBossFightEnd());
    PickBackground();
  }
  // Skipped levels count too, as the skip button also comes through here.
  GameManager::TotalLevels(SaturatingAdd(GameManager::TotalLevels(), 1));
}

void GamePlayManager::SkipLevelButtonClick() {
  // A lost run (its game over follows the fatal strike half a second later) cannot be skipped
  // into a fresh log.
  if (GameManager::isGameOver) return;
  NextLevel();
}

void GamePlayManager::UpdateLable() {
  if (lblScore) lblScore->text(std::to_string(GameManager::score()));
  if (lblLevel) lblLevel->text("LEVEL " + std::to_string(GameManager::Level()));
  const int stage = GameManager::Stage();
  const int n = static_cast<int>(stageIcons.size());
  if (!IsBossStage(stage)) {
    if (lblStage) lblStage->text("STAGE " + std::to_string(GameManager::TotalBosses()));
    // Icons below the remainder are lit: with 5 icons, stage 7 gives 2 and lights the first two,
    // while a multiple of 5 lights none.
    const int r = n > 0 ? stage % n : 0;
    for (int i = 0; i < n; ++i) {
      engine::Image* icon = stageIcons[static_cast<size_t>(i)].get();
      if (!icon) continue;
      // Needed after a boss stage, which hides all icons but the last.
      icon->gameObject().SetActive(true);
      icon->color(i < r ? stageIconActiveColor : stageIconNormalColor);
    }
    return;
  }
  for (int i = 0; i + 1 < n; ++i)
    if (auto* icon = stageIcons[static_cast<size_t>(i)].get()) icon->gameObject().SetActive(false);
  if (n > 0)
    if (auto* last = stageIcons.back().get()) last->color(stageIconActiveColor);
  if (lblStage) lblStage->text("BOSS FIGHT");
}

void GamePlayManager::UpdateLifes() {
  if (LifeCounter) LifeCounter->SetActive(GameManager::Lives() >= 1);
  // Icon i is lit while i is below the lives left, so 2 lives light icons 0 and 1.
  for (size_t i = 0; i < LifeIcons.size(); ++i)
    if (auto* icon = LifeIcons[i].get())
      icon->color(static_cast<int>(i) < GameManager::Lives() ? LifeIconActiveColor : LifeIconInactiveColor);
}

void GamePlayManager::UpdateMoneys() {
  if (!MoneyCounter) return;
  const int k = GameManager::Keys();
  // Only the difference is made or removed: 2 icons and 5 keys add three.
  int c = MoneyCounter->childCount();
  for (; c < k; ++c) {
    engine::Object* icon = engine::Instantiate(MoneySpritePrefab, {0, 0, 0}, 0, MoneyCounter.get());
    icon->localRotation = -95;
  }
  // Destroyed at once, because a delayed destroy would leave the same icon as child 0 for the next
  // pass.
  for (; c > k; --c) engine::DestroyImmediate(MoneyCounter->GetChild(0));
}

bool GamePlayManager::IsAdAvailable() const {
  // When `loaded` is set, it alone decides and the ads controller is not asked.
  if (rewardedVideo.loaded) return rewardedVideo.loaded();
  return AdController::VideoReady();
}

bool GamePlayManager::PlayRewardedVideo(std::function<void()> onReward, std::function<void()> onClose) {
  // Asked again at the moment of showing, since a video can go away after the offer opened;
  // OnShowAds ends the run on false.
  if (!IsAdAvailable()) return false;
  if (rewardedVideo.show) {
    rewardedVideo.show(std::move(onReward), std::move(onClose));
  } else if (AdController::instance) {
    AdController::instance->ShowRewardBasedVideo(std::move(onReward), std::move(onClose));
  }
  return true;
}

void GamePlayManager::ShowSkipButtonOutsideBossStages() {
  if (SkipLevelButton) SkipLevelButton->SetActive(!IsBossStage(GameManager::Stage()));
}

}  // namespace game
