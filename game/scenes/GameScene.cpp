/*
 * Assembles the play scene out of shared templates and level data. Registration stores a builder;
 * when it runs, it prepares the templates and shared objects, then queues the meta screens and
 * after them the play objects. The play objects centre on one GamePlayManager, which receives its
 * prefabs, spawn points, sounds and HUD widgets by plain assignment to its fields. The options
 * travel along by value and decide the starting stage and whether the bots are added.
 */
#include "game/scenes/GameScene.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/knife/KnifeCounter.h"
#include "game/level/AnimationHolder.h"
#include "game/level/LevelData.h"
#include "game/run/AutoPlayer.h"
#include "game/run/GamePlayManager.h"
#include "game/run/RewardBoxBot.h"
#include "game/scenes/GameTemplates.h"
#include "game/scenes/MetaScreens.h"
#include "game/scenes/PicturesAhead.h"
#include "game/scenes/RewardBoxScreen.h"
#include "game/scenes/RunScreens.h"
#include "game/scenes/SharedObjects.h"
#include "game/scenes/UiKit.h"
#include "game/support/SoundBank.h"
#include "game/support/SoundManager.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

using ui::kGold;
// Faint white for stage icons not yet active and for lost lives.
const Color kDim{1, 1, 1, 0.28f};

// Creates the HUD widgets and hands each one the run has to change to gm. The icon lists are
// filled in display order, so an index in gm matches a position on screen.
void BuildHud(GamePlayManager& gm) {
  Object* canvas = ui::Canvas("HUD", 0);
  gm.lblScore = ui::Label(canvas, "Score", "0", 54, {0, 0}, {24, 28}, {200, 60}, engine::TextAnchor::MiddleLeft);
  // With the pivot in the corner the offset places the label's edge, so a longer score does not
  // move its start.
  gm.lblScore->gameObject().GetComponent<engine::RectTransform>()->pivot = {0, 0};
  gm.lblLevel = ui::Label(canvas, "Level", "LEVEL 1", 18, {0, 0}, {26, 88}, {200, 24}, engine::TextAnchor::MiddleLeft,
                          Color{1, 1, 1, 0.7f});
  gm.lblLevel->gameObject().GetComponent<engine::RectTransform>()->pivot = {0, 0};
  gm.lblStage = ui::Label(canvas, "Stage", "STAGE 1", 24, {0.5f, 0}, {0, 96}, {260, 32});

  Object* icons = ui::Node(canvas, "StageIcons", {0.5f, 0}, {0, 128}, {200, 26});
  auto* row = icons->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 14;
  row->childAlignment = engine::TextAnchor::MiddleCenter;
  for (int i = 0; i < 5; ++i) {
    // The fifth icon stands for the boss and is drawn larger, 26 against 18.
    const bool boss = i == 4;
    auto* icon =
        ui::Picture(icons, "StageIcon" + std::to_string(i), boss ? "Sprites/UI/boss_icon" : "Sprites/UI/stage_icon",
                    {0, 0}, {0, 0}, boss ? Vec2{26, 26} : Vec2{18, 18});
    gm.stageIcons.emplace_back(icon);
  }
  gm.stageIconActiveColor = kGold;
  gm.stageIconNormalColor = kDim;

  Object* lives = ui::Node(canvas, "LifeCounter", {0, 0}, {24, 118}, {120, 26}, {0, 0});
  auto* lifeRow = lives->AddComponent<engine::HorizontalLayoutGroup>();
  lifeRow->spacing = 6;
  for (int i = 0; i < 3; ++i)
    gm.LifeIcons.emplace_back(
        ui::Picture(lives, "Life" + std::to_string(i), "Sprites/UI/life_icon", {0, 0}, {0, 0}, {24, 24}));
  gm.LifeIconActiveColor = Color::Hex(0xff4d6a);
  gm.LifeIconInactiveColor = kDim;
  gm.LifeCounter = lives;

  Object* keys = ui::Node(canvas, "MoneyCounter", {1, 0}, {-24, 84}, {120, 32}, {1, 0});
  auto* keyRow = keys->AddComponent<engine::HorizontalLayoutGroup>();
  keyRow->spacing = 4;
  keyRow->childAlignment = engine::TextAnchor::MiddleRight;
  gm.MoneyCounter = keys;
  // Only the icon prefab is handed over; the row starts empty.
  gm.MoneySpritePrefab = GameTemplates::Get().keyIcon;

  Object* counter = ui::Node(canvas, "KnifeCounter", {0, 1}, {30, -40}, {24, 520}, {0.5f, 1});
  auto* column = counter->AddComponent<engine::VerticalLayoutGroup>();
  column->spacing = 6;
  column->childAlignment = engine::TextAnchor::LowerCenter;
  auto* knives = counter->AddComponent<KnifeCounter>();
  // The counter gets the prefab and two colors here, and no icons are made for it in advance.
  knives->knifeIcon = GameTemplates::Get().knifeIcon;
  knives->activeColor = Color::White();
  knives->deactiveColor = Color{1, 1, 1, 0.22f};

  engine::Button* skip =
      ui::IconButton(canvas, "SkipLevelButton", "Sprites/UI/skip", {1, 1}, {-40, -44}, {44, 44}, Color{1, 1, 1, 0.8f});
  skip->onClick.AddListener(&gm, [&gm] {
    SoundManager::PlayButtonClick();
    gm.SkipLevelButtonClick();
  });
  // Kept so that spawnCircle can hide the button on boss stages.
  gm.SkipLevelButton = &skip->gameObject();
}

// Needs at least one background and one knife in the data, since front() is called on both lists
// without a check.
void BuildPlayObjects(const GameSceneOptions& options) {
  const LevelData& data = LevelData::Current();
  GameTemplates& templates = GameTemplates::Get();
  Object* bg = BuildCameraAndBackground(data.backgrounds.front());

  // GenerateRotation reads its curves through AnimationHolder::instance. Without this object boss
  // rotations would be left with default curves.
  Object* holder = engine::CreateObject("AnimationHolder");
  auto* curves = holder->AddComponent<AnimationHolder>();
  curves->Curves = data.Curves;
  curves->LightCurves = data.LightCurves;

  Object* logPoint = engine::CreateObject("CircleSpawnPoint");
  logPoint->localPosition = {0, 0.95f, 0};
  Object* knifePoint = engine::CreateObject("KnifeSpawnPoint");
  knifePoint->localPosition = {0, -3.35f, 0};

  Object* controller = engine::CreateObject("GamePlayManager");
  auto* gm = controller->AddComponent<GamePlayManager>();
  // The lists share the log templates with GameTemplates. What BossCircleGenerator writes through
  // BossPrefabs is therefore what the boss prefab reads when it is instantiated.
  gm->circlePrefabs = templates.logs;
  gm->BossPrefabs = templates.bosses;
  gm->circleSpawnPoint = logPoint;
  // The share of the screen width a log fills; spawnCircle turns it into a scale.
  gm->circleWidthByScreen = data.circleWidthByScreen;
  gm->ApplePrefab = templates.apple;
  gm->MoneyPrefab = templates.key;
  gm->AdditionalLifePrefab = templates.life;
  // Skin 0, the first knife built.
  gm->knifePrefab = templates.knives.front();
  gm->KnifeSpawnPoint = knifePoint;
  gm->knifeHeightByScreen = data.knifeHeightByScreen;
  gm->Backgrounds = data.backgrounds;
  gm->BGImage = bg;
  // A startStage of 0 leaves both fields at their own defaults, which gives a normal run.
  if (options.startStage > 0) {
    gm->isDebug = true;
    gm->cLevel = options.startStage;
  }
  for (const char* name : SoundBank::kBossStartSounds) gm->bossFightStartSounds.push_back(SoundBank::Get(name));
  for (const char* name : SoundBank::kBossEndSounds) gm->bossFightEndSounds.push_back(SoundBank::Get(name));
  BuildHud(*gm);
  BuildRunScreens(*gm);
  BuildRewardBoxScreen(*gm);
  // A run started straight into the play scene (no home screen first) still has the pictures of
  // its later stages and screens made ahead; those already made are skipped.
  PreparePlayScenePictures();
  if (options.autoplay) {
    auto* bot = controller->AddComponent<AutoPlayer>();
    bot->goHomeAfterGameOver = options.autoplayGoesHome;
    bot->missChance = options.autoplayMiss;
  }
  // Works beside AutoPlayer on the same object: this one handles the reward boxes and the rate
  // prompt.
  if (options.autoplay) controller->AddComponent<RewardBoxBot>();
}

}  // namespace

// In three parts, built in this order (SceneManager::BuildLater): the page gets control between
// them while the first scene is built.
void BuildGameScene(const GameSceneOptions& options) {
  // Called for its side effect: the first call loads the sounds and builds all templates, so the
  // later parts find them ready.
  GameTemplates::Get();
  BuildSharedObjects("GameScene");
  // First, so the shop has published the equipped knife before the first one spawns.
  engine::SceneManager::BuildLater(BuildMetaScreens);
  // The options are captured by copy because this part can run after BuildGameScene has returned
  // and its reference is gone.
  engine::SceneManager::BuildLater([options] { BuildPlayObjects(options); });
}

// Builds nothing yet. The copy of options is kept with the scene, so each load of it uses the same
// settings.
void RegisterGameScene(const GameSceneOptions& options) {
  engine::SceneManager::RegisterScene("GameScene", 1, [options] { BuildGameScene(options); });
}

}  // namespace game
