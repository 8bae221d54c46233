/*
 * Builds the home screen and registers it as the scene with build index 0. The scene's builder
 * makes the shared objects, camera and background at once and queues the rest as later steps: the
 * menu, the play scene's templates, the windows and, last, the optional bot. The menu step puts a
 * MainMenu on the canvas, then hands it each object it will change and points the buttons' clicks
 * at its methods. The order matters: the knife shop takes its knives from the templates, and the
 * bot is added to the object that carries the menu.
 */
#include "game/scenes/HomeScene.h"

#include <spdlog/spdlog.h>

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AnalyticsReadiness.h"
#include "game/ads/RewardedVideoButton.h"
#include "game/core/GameManager.h"
#include "game/level/LevelData.h"
#include "game/level/Rotator.h"
#include "game/meta/HomeBot.h"
#include "game/meta/MainMenu.h"
#include "game/scenes/GameTemplates.h"
#include "game/scenes/MetaScreens.h"
#include "game/scenes/PanelKit.h"
#include "game/scenes/PicturesAhead.h"
#include "game/scenes/PowerUpsWindow.h"
#include "game/scenes/SharedObjects.h"
#include "game/scenes/UiKit.h"
#include "game/support/SoundBank.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;

// The stored knife, corrected before any picture is loaded from it when it names no knife at
// all (the shop corrects one that is not owned once it starts).
int KnifeOnLog() {
  const int stored = GameManager::SelectedKnifeIndex();
  // Valid indices run from 0 to kKnifeSkins - 1, so 15 is returned as it is, while 16 or -1 falls
  // through to knife 0.
  if (stored >= 0 && stored < GameTemplates::kKnifeSkins) return stored;
  spdlog::warn("SelectedKnifeIndex {} names no knife; knife 0 is equipped", stored);
  // The corrected index is stored as well as returned, so later readers of SelectedKnifeIndex,
  // such as the picture preparation, start from the same knife as the log.
  GameManager::SelectedKnifeIndex(0);
  return 0;
}

// One knife stuck in the home log at `degrees` round its rim, with its shadow.
void StickKnife(Object* log, const char* name, float degrees, int skin, engine::Ref<engine::SpriteRenderer>& image,
                engine::Ref<engine::SpriteRenderer>& shadow) {
  // The angle starts at the bottom of the log, not at its right: 0 degrees gives {0, -1.75} and
  // 120 gives about {1.52, 0.88}. The same angle turns the picture, so every knife keeps the same
  // stance to the rim. The radius is in the log's own units; at the home log's scale of 0.74 it
  // comes to about 1.3 world units.
  const float a = degrees * engine::kDegToRad;
  const float r = 1.75f;
  const engine::Sprite sprite =
      engine::Sprite::Load("Sprites/Knives/" + std::to_string(skin), GameTemplates::kKnifePixelsPerUnit);
  Object* knife = engine::CreateObject(name, log);
  knife->localPosition = {r * std::sin(a), -r * std::cos(a), 0};
  knife->localRotation = degrees;
  auto* picture = knife->AddComponent<engine::SpriteRenderer>();
  picture->sprite = sprite;
  picture->sortingOrder = -1;
  Object* under = engine::CreateObject(std::string(name) + "Shadow", log);
  // The shadow is a sibling of the knife under the log, so its offset is in the log's axes and
  // turns round with it. Its order of -2 keeps it behind the knife at -1.
  under->localPosition = knife->localPosition + engine::Vec3{0.07f, -0.09f, 0};
  under->localRotation = degrees;
  auto* dark = under->AddComponent<engine::SpriteRenderer>();
  dark->sprite = sprite;
  dark->color = Color{0, 0, 0, 0.35f};
  dark->sortingOrder = -2;
  // The caller's references receive both renderers, which lets the menu reach the pictures later,
  // for instance to show another knife.
  image = picture;
  shadow = dark;
}

// The star burst shown with the gift. The template's function holds the material by shared
// pointer, so the material outlives this call and every burst made from the template uses the same
// one.
engine::Prefab GiftBurst() {
  auto material = std::make_shared<engine::ParticleMaterial>();
  material->mainTexture = "Sprites/Particles/star";
  return engine::Prefab("GiftParticle", [material](Object& o) {
    o.localPosition = {0, 0.5f, 0};
    auto* ps = o.AddComponent<engine::ParticleSystem>();
    ps->count = 40;
    ps->lifetime = {0.8f, 1.4f};
    ps->startSpeed = {2.0f, 6.0f};
    ps->startSize = {0.2f, 0.45f};
    ps->endSize = {0.05f, 0.1f};
    ps->spreadDegrees = 360;
    ps->gravity = {0, -4};
    ps->startColor = Color::Hex(0xffe27a);
    // Fading to alpha 0 while the stars shrink makes them vanish softly instead of popping out at
    // the end of their lifetime.
    ps->endColor = Color{1, 0.6f, 0.2f, 0};
    ps->startRotation = {0, 360};
    ps->angularSpeed = {-300, 300};
    ps->material = material;
    ps->sortingOrder = 30;
    // The burst's object removes itself when the effect has ended, so nobody has to keep track of
    // it.
    ps->stopAction = engine::ParticleStopAction::Destroy;
  });
}

// One button of the bottom row. The handler is a pointer to a MainMenu method, called on `menu` at
// each click, so the four buttons can share this builder.
engine::Button* RoundButton(Object* canvas, MainMenu& menu, const char* name, const char* icon, float x, Color tint,
                            void (MainMenu::*handler)()) {
  engine::Button* button =
      ui::IconButton(canvas, name, "Sprites/UI/button_round", {0.5f, 1}, {x, -108}, {72, 72}, tint);
  // The icon lies over the button and must not take taps itself, or the middle of the button would
  // stop answering.
  ui::Picture(&button->gameObject(), "Icon", icon, {0.5f, 0.5f}, {0, -3}, {38, 38})->raycastTarget = false;
  button->onClick.AddListener(&menu, [&menu, handler] { (menu.*handler)(); });
  return button;
}

// Builds the gift button, its label and the darkening layer, and stores them in the menu. The
// label starts empty; its text and its fade through the canvas group are left to the menu.
void BuildGift(Object* canvas, MainMenu& menu) {
  engine::Button* gift = ui::IconButton(canvas, "OnGiftClick", "Sprites/UI/gift", {0, 0}, {54, 56}, {72, 72});
  gift->onClick.AddListener(&menu, [&menu] { menu.OnGiftClick(); });
  Object* label = ui::Node(canvas, "GiftLabel", {0, 0}, {54, 106}, {100, 26});
  menu.giftLableCanvasGroup = label->AddComponent<engine::CanvasGroup>();
  menu.giftLable = ui::Label(label, "giftLable", "", 18, {0.5f, 0.5f}, {0, 0}, {100, 26},
                             engine::TextAnchor::MiddleCenter, ui::Gold());
  menu.giftLable->outlineWidth = 2;
  menu.giftButton = gift;

  Object* dim = ui::Node(canvas, "giftBlackScreen", {0.5f, 0.5f}, {0, 0}, {0, 0});
  dim->GetComponent<engine::RectTransform>()->Stretch();
  auto* cover = dim->AddComponent<engine::Image>();
  cover->color(Color{0, 0, 0.04f, 0.45f});
  // The layer only darkens the screen: taps pass through it to what lies below. It starts
  // inactive, so the menu has to switch it on.
  cover->raycastTarget = false;
  dim->SetActive(false);
  menu.giftBlackScreen = dim;
  menu.giftParticle = GiftBurst();
  menu.giftSfx = SoundBank::Get("gift");
}

// Declared ahead because BuildHomeScene queues it as a step before its definition.
void BuildHomeMenu();

// The screen in parts, built in this order (SceneManager::BuildLater): the page gets
// control between them while the first scene is built.
void BuildHomeScene() {
  BuildSharedObjects("HomeScene");
  engine::CreateObject("AnalyticsReadiness")->AddComponent<AnalyticsReadiness>();
  const LevelData& data = LevelData::Current();
  // The second background is used when there is one, otherwise the first. An empty list is not
  // handled: front() needs at least one entry.
  BuildCameraAndBackground(data.backgrounds.size() > 1 ? data.backgrounds[1] : data.backgrounds.front());
  engine::SceneManager::BuildLater(BuildHomeMenu);
  // The templates get a step of their own, ahead of the windows, so the cost of building them does
  // not fall into the shop's step. Get() builds once, and the shop's own call then finds them
  // ready.
  engine::SceneManager::BuildLater([] { GameTemplates::Get(); });  // the knife shop's knives
  engine::SceneManager::BuildLater([] {
    BuildMetaScreens();
    BuildPowerUpsWindow(46);
    // While the home screen is up, the play scene's pictures are made ahead of the first run.
    PreparePlayScenePictures();
  });
}

// Builds the home log and every control on the canvas. The MainMenu component is added first
// because the builders below fill in its fields.
void BuildHomeMenu() {
  Object* canvas = ui::Canvas("HomeUI", 0);
  auto* menu = canvas->AddComponent<MainMenu>();

  // The home log turns slowly under the title with the equipped knife stuck in it three times.
  Object* log = engine::CreateObject("HomeLog");
  log->localPosition = {0, 0.5f, 0};
  log->localScale = {0.74f, 0.74f, 1};
  auto* logSprite = log->AddComponent<engine::SpriteRenderer>();
  logSprite->sprite = engine::Sprite::Load("Sprites/0/1");
  auto* turn = log->AddComponent<Rotator>();
  turn->z = 90;
  turn->time = 3;
  turn->curve = engine::Curve::EaseInOut();
  // Read once for all three knives, so they share one corrected index and the warning is logged at
  // most once here.
  const int knife = KnifeOnLog();
  StickKnife(log, "HomeKnife", 0, knife, menu->selectedKnifeImage, menu->shadowselectedKnifeImage);
  StickKnife(log, "HomeKnife2", 120, knife, menu->selectedKnifeImage2, menu->shadowselectedKnifeImage2);
  StickKnife(log, "HomeKnife3", 240, knife, menu->selectedKnifeImage3, menu->shadowselectedKnifeImage3);

  ui::Label(canvas, "Title", "SPLINTER", 44, {0.5f, 0}, {0, 86}, {240, 56}, engine::TextAnchor::MiddleCenter,
            ui::Gold())
      ->outlineWidth = 3;
  menu->scoreText = ui::Label(canvas, "scoreText", MainMenu::RecordLine(), 20, {0.5f, 0}, {0, 130}, {420, 30},
                              engine::TextAnchor::MiddleCenter, Color{1, 1, 1, 0.85f});
  BuildGift(canvas, *menu);

  engine::Button* play = ui::IconButton(canvas, "OnPlayClick", "Sprites/UI/button", {0.5f, 1}, {0, -204}, {230, 84},
                                        engine::palette::kGreen);
  ui::Label(&play->gameObject(), "PlayLabel", "PLAY", 38, {0.5f, 0.5f}, {0, 0}, {230, 84});
  play->onClick.AddListener(menu, [menu] { menu->OnPlayClick(); });
  BuildRewardedVideoButton(canvas, 0.5f, 0, 0, 180);

  // The four round buttons stand 100 points apart, from -150 to 150, and are 72 wide, which leaves
  // 28 points between neighbours.
  RoundButton(canvas, *menu, "RateGame", "Sprites/UI/star", -150, Color::Hex(0xffb020), &MainMenu::RateGame);
  RoundButton(canvas, *menu, "OpenShopUI", "Sprites/UI/shop", -50, Color::Hex(0x4a8cff), &MainMenu::OpenShopUI);
  RoundButton(canvas, *menu, "OpenSettingUI", "Sprites/UI/settings", 50, Color::Hex(0x6b7690),
              &MainMenu::OpenSettingUI);
  RoundButton(canvas, *menu, "OpenPowerUpsWindow", "Sprites/UI/bolt", 150, Color::Hex(0xb45cff),
              &MainMenu::OpenPowerUpsWindow);
}

}  // namespace

void RegisterHomeScene(const HomeSceneOptions& options) {
  // The options are captured by value because the builder runs after this call has returned, when
  // the caller's object may be gone. The inner step copies them again for the same reason.
  engine::SceneManager::RegisterScene("HomeScene", 0, [options] {
    BuildHomeScene();
    // Queued after BuildHomeScene has queued its own steps, so the menu has been built by the time
    // this one runs; without a menu the bot is simply left out.
    engine::SceneManager::BuildLater([options] {
      if (options.autoplay && MainMenu::intance) MainMenu::intance->gameObject().AddComponent<HomeBot>();
    });
  });
}

}  // namespace game
