#include "game/scenes/HomeScene.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AnalyticsReadiness.h"
#include "game/ads/RewardedVideoButton.h"
#include "game/core/GameManager.h"
#include "game/level/LevelData.h"
#include "game/level/Rotator.h"
#include "game/scenes/SharedObjects.h"
#include "game/scenes/UiKit.h"
#include "game/support/GeneralFunction.h"
#include "game/support/SoundManager.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;

void BuildHomeScene() {
  BuildSharedObjects("HomeScene");
  engine::CreateObject("AnalyticsReadiness")->AddComponent<AnalyticsReadiness>();
  const LevelData& data = LevelData::Current();
  BuildCameraAndBackground(data.backgrounds.size() > 1 ? data.backgrounds[1] : data.backgrounds.front());

  // A log turning slowly behind the title, with a knife in it.
  Object* log = engine::CreateObject("HomeLog");
  log->localPosition = {0, 0.6f, 0};
  log->localScale = {0.9f, 0.9f, 1};
  auto* logSprite = log->AddComponent<engine::SpriteRenderer>();
  logSprite->sprite = engine::Sprite::Load("Sprites/0/1");
  auto* turn = log->AddComponent<Rotator>();
  turn->z = 90;
  turn->time = 3;
  turn->curve = engine::Curve::EaseInOut();
  Object* knife = engine::CreateObject("HomeKnife", log);
  knife->localPosition = {0, -1.75f, 0};
  auto* knifeSprite = knife->AddComponent<engine::SpriteRenderer>();
  knifeSprite->sprite = engine::Sprite::Load("Sprites/Knives/" + std::to_string(GameManager::SelectedKnifeIndex()), 183);
  knifeSprite->sortingOrder = -1;

  Object* canvas = ui::Canvas("HomeUI", 0);
  ui::Label(canvas, "Title", "SPLINTER", 64, {0.5f, 0}, {0, 110}, {420, 80}, engine::TextAnchor::MiddleCenter,
            Color::Hex(0xffd54a))
      ->outlineWidth = 3;
  ui::Label(canvas, "Best", "BEST " + std::to_string(GameManager::HighScore()), 26, {0.5f, 0}, {0, 168}, {300, 34});
  ui::Label(canvas, "StageLine", "STAGE " + std::to_string(GameManager::TotalBosses()), 20, {0.5f, 0}, {0, 200},
            {300, 28}, engine::TextAnchor::MiddleCenter, Color{1, 1, 1, 0.7f});

  engine::Button* play = ui::IconButton(canvas, "PlayButton", "Sprites/UI/button", {0.5f, 1}, {0, -170}, {240, 90},
                                        Color::Hex(0x3ccf6e));
  ui::Label(&play->gameObject(), "PlayLabel", "PLAY", 40, {0.5f, 0.5f}, {0, 0}, {240, 90});
  BuildRewardedVideoButton(canvas, 0.5f, 1, 0, -86);
  play->onClick.AddListener([] {
    if (SoundManager::instance) SoundManager::instance->PlaybtnSfx();
    if (GeneralFunction::intance) {
      GeneralFunction::intance->LoadSceneWithLoadingScreen("GameScene");
    } else {
      engine::SceneManager::LoadScene("GameScene");
    }
  });
}

}  // namespace

void RegisterHomeScene() { engine::SceneManager::RegisterScene("HomeScene", 0, BuildHomeScene); }

}  // namespace game
