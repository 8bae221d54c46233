/*
 * Builds the panels of a run on one shared canvas and hands them to the GamePlayManager as raw
 * pointers. Each builder gets a hidden root from Screen, fills it through the ui helpers and
 * stores the root, plus the widgets that change during play, in the manager's fields. Button
 * presses travel the other way, through OnClick into the manager's member functions. Nothing here
 * shows a panel, so whoever holds the pointers decides when one is activated. Offsets count
 * downwards, so a top anchor takes positive y values and a bottom anchor negative ones.
 */
#include "game/scenes/RunScreens.h"

#include <functional>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardedVideoButton.h"
#include "game/meta/PowerUps.h"
#include "game/meta/ProgressBar.h"
#include "game/run/GamePlayManager.h"
#include "game/scenes/PanelKit.h"
#include "game/scenes/PowerUpsWindow.h"
#include "game/scenes/UiKit.h"
#include "game/support/FadeInChoices.h"
#include "game/support/PopIn.h"
#include "game/support/SoundManager.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;
using ui::kGold;
using ui::kGreen;
using ui::kNavy;

const Color kBlue = Color::Hex(0x3a8ee6);
const Color kDimWhite{1, 1, 1, 0.7f};

// A hidden full-screen screen with its shade.
Object* Screen(Object* canvas, const char* name, float shade) {
  // The zero size is just a start value: Stretch on the next line makes the rect fill the canvas,
  // which the children need because their anchors are fractions of this rect.
  Object* screen = ui::Node(canvas, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
  screen->GetComponent<engine::RectTransform>()->Stretch();
  // The shade goes in as the first child and the builders add their widgets after it, so it dims
  // the game and not the panel.
  if (shade > 0) ui::Shade(screen, "Shade", shade);
  // Hidden before the builders fill it, so widgets added later start out of sight together with
  // their root.
  screen->SetActive(false);
  return screen;
}

// Here y is the distance from the parent's top edge to the middle of the label: with y = 130 and a
// height of 70, the title takes the band from 95 to 165.
engine::Text* Title(Object* parent, const char* text, float y, float size = 50) {
  engine::Text* label =
      ui::Label(parent, "Title", text, size, {0.5f, 0}, {0, y}, {420, 70}, engine::TextAnchor::MiddleCenter, kGold);
  label->outlineWidth = 3;
  label->outlineColor = Color::Hex(0x4a2a00);
  return label;
}

// The lambda keeps a reference to the manager and a copy of the member pointer, so the manager
// must still be alive whenever the button can be pressed. Handlers must take no arguments and
// return void.
void OnClick(engine::Button* button, GamePlayManager& gm, void (GamePlayManager::*handler)()) {
  button->onClick.AddListener(&gm, [&gm, handler] { (gm.*handler)(); });
}

void BuildContinueOffer(Object* canvas, GamePlayManager& gm) {
  Object* view = Screen(canvas, "adsShowView", 0.72f);
  Title(view, "CONTINUE?", 130);
  ui::Label(view, "Hint", "Watch a video to keep this log", 20, {0.5f, 0}, {0, 178}, {420, 30},
            engine::TextAnchor::MiddleCenter, kDimWhite);
  ui::Picture(view, "RingFace", "Sprites/UI/button_round", {0.5f, 0}, {0, 384}, {200, 200}, kNavy);
  ui::Picture(view, "RingTrack", "Sprites/UI/ring", {0.5f, 0}, {0, 380}, {230, 230}, Color{1, 1, 1, 0.14f});
  // The gold ring has the same centre and size as the faint RingTrack, so wherever the radial fill
  // leaves a gap the track shows through and the circle stays readable.
  engine::Image* ring = ui::Picture(view, "adTimerImage", "Sprites/UI/ring", {0.5f, 0}, {0, 380}, {230, 230}, kGold);
  ring->type = engine::ImageType::Filled;
  ring->fillMethod = engine::FillMethod::Radial360;
  gm.adTimerImage = ring;
  ui::Label(view, "ScoreCaption", "SCORE", 20, {0.5f, 0}, {0, 338}, {200, 26}, engine::TextAnchor::MiddleCenter,
            kDimWhite);
  gm.adSocreLbl = ui::Label(view, "adSocreLbl", "0", 76, {0.5f, 0}, {0, 390}, {200, 90});
  // The offer opens while the player may still be tapping to throw: its buttons fade in before
  // they take presses, and the decline sits high, away from the throwing thumb.
  Object* choices = ui::Node(view, "Choices", {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The buttons below anchor to the top and bottom edges of this node. Left at zero size, both
  // edges would fall together at the screen's middle and the offsets would count from there.
  choices->GetComponent<engine::RectTransform>()->Stretch();
  // FadeInChoices looks for this group on its own object; without it there would be no fade and
  // the buttons would take presses at once.
  choices->AddComponent<engine::CanvasGroup>();
  choices->AddComponent<FadeInChoices>();
  OnClick(ui::PillButton(choices, "OnShowAds", "CONTINUE", kGreen, {0.5f, 1}, {0, -236}, {290, 92}, "Sprites/UI/play"),
          gm, &GamePlayManager::OnShowAds);
  OnClick(ui::TextButton(choices, "CancleAdsShow", "NO THANKS", 24, {0.5f, 0}, {0, 226}, {240, 48}), gm,
          &GamePlayManager::CancleAdsShow);
  gm.adsShowView = view;
}

void BuildGameOverView(Object* canvas, GamePlayManager& gm) {
  Object* view = Screen(canvas, "gameOverView", 0.78f);
  Title(view, "GAME OVER", 140, 46)->gameObject().AddComponent<PopIn>();
  // The card spans 202 to 482 points from the top (342 plus or minus half of 280), and the score,
  // stage and best rows are placed inside that band. Aspect is released so the sprite fills the
  // whole 380 by 280.
  ui::Picture(view, "Card", "Sprites/UI/panel", {0.5f, 0}, {0, 342}, {380, 280}, kNavy)->preserveAspect = false;
  gm.gameOverSocreLbl = ui::Label(view, "gameOverSocreLbl", "0", 112, {0.5f, 0}, {0, 268}, {400, 130});
  gm.gameOverSocreLbl->outlineWidth = 2;
  gm.gameOverStageLbl = ui::Label(view, "gameOverStageLbl", "Stage 1", 28, {0.5f, 0}, {0, 350}, {300, 40},
                                  engine::TextAnchor::MiddleCenter, kDimWhite);
  // Star and label share one parent, so the badge can be shown or hidden through a single pointer.
  // It is left active here and follows the view until someone switches it off.
  Object* best = ui::Node(view, "newBestScore", {0.5f, 0}, {0, 404}, {260, 46});
  ui::Picture(best, "Star", "Sprites/UI/star", {0, 0.5f}, {26, 0}, {40, 40}, kGold);
  ui::Label(best, "Label", "NEW BEST!", 30, {0.5f, 0.5f}, {22, 0}, {220, 46}, engine::TextAnchor::MiddleCenter, kGold)
      ->outlineWidth = 1.5f;
  gm.newBestScore = best;
  BuildRewardedVideoButton(view, 0.5f, 0, 0, 455)->gameObject().localScale = {0.78f, 0.78f, 1};

  OnClick(ui::PillButton(view, "RestartGame", "RESTART", kGreen, {0.5f, 1}, {0, -264}, {290, 96}, "Sprites/UI/restart"),
          gm, &GamePlayManager::RestartGame);

  // The round buttons sit in one row; the shop and settings only once their screens exist.
  struct Round {
    const char* name;
    const char* icon;
    Color color;
    void (GamePlayManager::*handler)();
  };
  // Five buttons of 72 with four gaps of 14 take 416 of the 430 points the row node is wide. A
  // sixth would need 502, so adding one means changing the size, the spacing or the node.
  const Round row[] = {
      {"BackToHome", "Sprites/UI/home", kBlue, &GamePlayManager::BackToHome},
      {"OpenShop", "Sprites/UI/shop", Color::Hex(0xff9f1c), &GamePlayManager::OpenShop},
      {"SettingClick", "Sprites/UI/settings", Color::Hex(0x8a97ad), &GamePlayManager::SettingClick},
      {"RateGame", "Sprites/UI/star", Color::Hex(0xf5b700), &GamePlayManager::RateGame},
      {"ShareClick", "Sprites/UI/share", Color::Hex(0x8a4fd8), &GamePlayManager::ShareClick},
  };
  Object* buttons = ui::Node(view, "Buttons", {0.5f, 1}, {0, -170}, {430, 80});
  auto* layout = buttons->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 14;
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  for (size_t i = 0; i < std::size(row); ++i) {
    // Anchor and offset stay zero because the layout group places the buttons.
    engine::Button* b = ui::RoundButton(buttons, row[i].name, row[i].icon, row[i].color, {0, 0}, {0, 0}, 72);
    OnClick(b, gm, row[i].handler);
    // The two buttons the manager needs to reach are recognised by their handler and not by their
    // index, so the table can be reordered freely.
    if (row[i].handler == &GamePlayManager::OpenShop) gm.OpenShopButton = &b->gameObject();
    if (row[i].handler == &GamePlayManager::SettingClick) gm.SettingClickButton = &b->gameObject();
  }
  // The power-ups window opens from here as well as from the home screen; clear of the banner.
  engine::Button* powerUps =
      ui::PillButton(view, "OpenPowerUpsWindow", "POWER-UPS", kNavy, {0.5f, 1}, {0, -86}, {220, 62}, "Sprites/UI/bolt");
  // The window is looked up at the moment of the press, since BuildRunScreens builds it after this
  // view. With no instance the press just plays the click.
  powerUps->onClick.AddListener(&gm, [] {
    SoundManager::PlayButtonClick();
    if (PowerUps::instance) PowerUps::instance->ShowPanel();
  });
  gm.gameOverView = view;
}

// This overlay has no button of its own, so it stays up until code holding the prepareForAd
// pointer deactivates it.
void BuildPrepareForAd(Object* canvas, GamePlayManager& gm) {
  Object* view = Screen(canvas, "prepareForAd", 0.8f);
  ui::Picture(view, "Icon", "Sprites/UI/play", {0.5f, 0.5f}, {0, -50}, {72, 72}, kGold);
  ui::Label(view, "Label", "AN AD IS COMING", 34, {0.5f, 0.5f}, {0, 30}, {420, 50}, engine::TextAnchor::MiddleCenter,
            kGold)
      ->outlineWidth = 2;
  ui::Label(view, "Hint", "Thanks for keeping Splinter free", 20, {0.5f, 0.5f}, {0, 72}, {420, 30},
            engine::TextAnchor::MiddleCenter, kDimWhite);
  gm.prepareForAd = view;
}

void BuildBossBanner(Object* canvas, GamePlayManager& gm) {
  Object* view = Screen(canvas, "bossFightStart", 0.35f);
  ui::Picture(view, "Rays", "Sprites/UI/burst", {0.5f, 0.5f}, {0, -60}, {420, 420}, Color{1, 0.35f, 0.3f, 0.55f});
  engine::Image* ribbon =
      ui::Picture(view, "Ribbon", "Sprites/UI/button", {0.5f, 0.5f}, {0, -60}, {440, 130}, Color::Hex(0xb0182c));
  ribbon->preserveAspect = false;
  // The skull and the title below are children of the ribbon, so they scale along with its pop-in,
  // while the rays behind stand apart from it.
  ribbon->gameObject().AddComponent<PopIn>();
  // The skull is anchored to the ribbon's top edge and its centre lies 28 points above it, so it
  // straddles the edge: 66 points above and 10 below.
  ui::Picture(&ribbon->gameObject(), "Skull", "Sprites/UI/boss_icon", {0.5f, 0}, {0, -28}, {76, 76}, Color::White());
  Title(&ribbon->gameObject(), "BOSS FIGHT!", 60, 52);
  gm.bossFightStart = view;
}

void BuildBossEnd(Object* canvas, GamePlayManager& gm) {
  Object* view = Screen(canvas, "bossFightEnd", 0.7f);
  ui::Picture(view, "Rays", "Sprites/UI/burst", {0.5f, 0}, {0, 200}, {360, 360}, Color{1, 0.85f, 0.3f, 0.5f});
  ui::Picture(view, "Skull", "Sprites/UI/boss_icon", {0.5f, 0}, {0, 200}, {96, 96}, kGold);
  Title(view, "BOSS DEFEATED!", 300, 44)->gameObject().AddComponent<PopIn>();
  ui::Label(view, "Reward", "+10 XP", 30, {0.5f, 0}, {0, 348}, {300, 40});
  // The manager's field takes the object and not the bar component, hence the gameObject call.
  gm.xpPregressBar = &BuildXpBar(view, "xpPregressBar", 410, 330)->gameObject();

  Object* bonus =
      &ui::Picture(view, "boosterPanel", "Sprites/UI/panel", {0.5f, 0}, {0, 560}, {370, 180}, kNavy)->gameObject();
  bonus->GetComponent<engine::Image>()->preserveAspect = false;
  ui::Label(bonus, "Heading", "NEW BOOSTER!", 26, {0.5f, 0}, {0, 34}, {340, 36}, engine::TextAnchor::MiddleCenter,
            kGold)
      ->outlineWidth = 1.5f;
  // The picture and the text are handed over separately so their content can be set for the
  // booster won; the text starts empty.
  gm.BonusImage = ui::Picture(bonus, "BonusImage", "Sprites/UI/booster1", {0.5f, 0}, {0, 94}, {76, 76});
  gm.MessageText = ui::Label(bonus, "MessageText", "", 20, {0.5f, 0}, {0, 150}, {350, 30});
  bonus->AddComponent<PopIn>()->fromScale = 0.3f;
  // The bonus panel is hidden on its own account, so activating the end screen does not bring it
  // up; it needs its own activation through boosterPanel.
  bonus->SetActive(false);
  gm.boosterPanel = bonus;

  engine::Button* next = ui::PillButton(view, "BossFightEndContinue", "CONTINUE", kGreen, {0.5f, 1}, {0, -110},
                                        {280, 92}, "Sprites/UI/play");
  OnClick(next, gm, &GamePlayManager::BossFightEndContinue);
  // Showing the end screen does not show this button either. ContinueButton must be activated
  // separately, or the player has no way on from this panel.
  next->gameObject().SetActive(false);
  gm.ContinueButton = &next->gameObject();
  gm.bossFightEnd = view;
}

}  // namespace

// Call it once for a manager: a second call would build a second canvas and point the manager's
// fields at the new panels, leaving the first set behind.
void BuildRunScreens(GamePlayManager& gm) {
  // Under the shop (40), settings (42), rate prompt (44) and power-ups (45) that open from them.
  Object* canvas = ui::Canvas("RunScreens", 30);
  BuildBossBanner(canvas, gm);
  BuildBossEnd(canvas, gm);
  BuildContinueOffer(canvas, gm);
  BuildGameOverView(canvas, gm);
  BuildPrepareForAd(canvas, gm);
  // This window gets no manager and is not stored in a field; the POWER-UPS button finds it
  // through PowerUps::instance.
  BuildPowerUpsWindow(45);
}

}  // namespace game
