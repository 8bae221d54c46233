/*
 * Builds the template of the reward box panel and gives it to the game-play manager with a canvas
 * to put it on. The panel holds a row for the keys, nine boxes in a three by three grid and an
 * offer of more keys for a video. A tap on a box goes to its RewardBox, which has an apple
 * template, a layer to fly the apples in and a target at the apple counter. The offer's two
 * buttons go to the RewardBoxPanel, which shares the panel with the boxes.
 */
#include "game/scenes/RewardBoxScreen.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/RewardBox.h"
#include "game/meta/RewardBoxPanel.h"
#include "game/run/GamePlayManager.h"
#include "game/scenes/GameTemplates.h"
#include "game/scenes/PanelKit.h"
#include "game/scenes/UiKit.h"
#include "game/support/SoundManager.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;

// Distance between the centres of neighbouring boxes. A box is 108 points wide, so 14 points stay
// free between two.
constexpr float kBoxStep = 122;
// The apple counter's icon, from the screen's centre (points, y down).
constexpr engine::Vec2 kAppleCounter{225 - 34, 44 - 400};

// One flying apple. It takes no taps, so apples in flight do not block the boxes they pass over.
engine::Prefab FlyingAppleTemplate() {
  return engine::Prefab("AnimatedApple", [](Object& o) {
    o.AddComponent<engine::RectTransform>()->sizeDelta = {30, 30};
    auto* image = o.AddComponent<engine::Image>("Sprites/UI/orange_icon");
    image->preserveAspect = true;
    image->raycastTarget = false;
  });
}

// Every node between the panel's root and a box is centred on its parent, so object positions
// compare directly and the icons can fly in them.
void BuildBox(Object* container, int i, Object* flyers, Object* target, const engine::Prefab& apple) {
  // Column and row run from -1 to 1 round the container's centre: box 0 is at {-122, -122}, box 4
  // in the middle and box 5 at {122, 0}.
  const float x = static_cast<float>(i % 3 - 1) * kBoxStep;
  const float y = static_cast<float>(i / 3 - 1) * kBoxStep;
  engine::Button* button = ui::IconButton(container, "RewardBox" + std::to_string(i), "Sprites/UI/button_round",
                                          {0.5f, 0.5f}, {x, y}, {108, 108}, Color::Hex(0x1b2340));
  Object& o = button->gameObject();
  auto* box = o.AddComponent<RewardBox>();
  engine::Image* closed = ui::Picture(&o, "ClosedBox", "Sprites/UI/box_closed", {0.5f, 0.5f}, {0, -2}, {92, 92});
  closed->raycastTarget = false;
  engine::Image* open = ui::Picture(&o, "OpenedBox", "Sprites/UI/box_open", {0.5f, 0.5f}, {0, -8}, {92, 92});
  open->raycastTarget = false;
  // The amount is a child of the open box, so it stays hidden until the box is opened.
  engine::Text* reward = ui::Label(&open->gameObject(), "rewardText", "", 26, {0.5f, 0.5f}, {0, 40}, {100, 32},
                                   engine::TextAnchor::MiddleCenter, ui::Gold());
  reward->outlineWidth = 2;
  open->gameObject().SetActive(false);
  box->ClosedBox = &closed->gameObject();
  box->OpenedBox = &open->gameObject();
  box->rewardText = reward;
  box->animatedCoinPrefab = apple;
  box->target = target;
  // Apples are parented to the flyers' layer, not to the box, so they are drawn above all the
  // boxes and not just their own.
  box->parent = flyers;
  box->minAnimDuration = 0.55f;
  box->maxAnimDuration = 1.15f;
  box->easeType = engine::Ease::InOutQuad;
  box->spread = 36;
  // Read once, while the box is built, so the target has to be created and placed before the boxes
  // are. If the target moved later, this value would not follow.
  box->targetPosition = target->position();
  button->onClick.AddListener(box, [box] {
    SoundManager::PlayButtonClick();
    box->GetReward();
  });
}

// The offer covers the panel's title and the spent key strip, never the boxes, so the amounts
// stay readable under it.
void BuildProceedOffer(Object* panel, RewardBoxPanel& rewards) {
  // Added to the panel after the boxes, so it is drawn over them. The card is 148 high and centred
  // 76 below the panel's top, so it ends at 150, just above the first row of boxes, which starts
  // at 160.
  Object* offer = ui::Node(panel, "ProceedPanel", {0.5f, 0.5f}, {0, 0}, {0, 0});
  offer->GetComponent<engine::RectTransform>()->Stretch();
  engine::Image* card =
      ui::Picture(offer, "Card", "Sprites/UI/panel", {0.5f, 0}, {0, 76}, {400, 148}, Color::Hex(0x34427a));
  card->preserveAspect = false;
  Object* c = &card->gameObject();
  ui::Label(c, "Title", "OUT OF KEYS", 26, {0.5f, 0}, {0, 24}, {300, 34}, engine::TextAnchor::MiddleCenter, ui::Gold())
      ->outlineWidth = 2;
  ui::Label(c, "Ask", "Watch a video for 3 more keys?", 19, {0.5f, 0}, {0, 56}, {370, 26});
  engine::Button* watch = ui::TextButton(c, "GetKeysForAds", "", {0.5f, 1}, {-80, -36}, Color::Hex(0xff9a1f));
  ui::Picture(&watch->gameObject(), "VideoIcon", "Sprites/UI/video", {0.5f, 0.5f}, {-30, -3}, {32, 32})->raycastTarget =
      false;
  // The leading spaces push the text to the right, clear of the video icon on the button's left
  // half.
  watch->gameObject().GetComponentInChildren<engine::Text>()->text("    +3");
  watch->onClick.AddListener(&rewards, [&rewards] {
    SoundManager::PlayButtonClick();
    rewards.GetKeysForAds();
  });
  ui::TextButton(c, "ClosePanel", "NO THANKS", {0.5f, 1}, {80, -48}, Color::Hex(0x6b7690))
      ->onClick.AddListener(&rewards, [&rewards] {
        SoundManager::PlayButtonClick();
        rewards.ClosePanel();
      });
  // The offer starts hidden; RewardBoxPanel holds it and decides when it appears.
  offer->SetActive(false);
  rewards.ProceedPanel = offer;
}

// The order inside the template counts: the window comes first, then the flyers' layer above it,
// then the boxes, which need both the layer and the target.
engine::Prefab RewardBoxPanelTemplate() {
  return engine::Prefab("RewardBoxPanel", [](Object& o) {
    o.AddComponent<engine::RectTransform>()->Stretch();
    auto* rewards = o.AddComponent<RewardBoxPanel>();
    Object* window = ui::Window(&o, "rewardPanel", "REWARD BOXES", {420, 600}, {0, 30});
    Object* panel = window->GetChild(1);
    rewards->rewardPanel = window;

    Object* keys = ui::Node(panel, "AvailableKeysRoot", {0.5f, 0}, {0, 90}, {320, 40});
    auto* row = keys->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 6;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    rewards->AvailableKeysRoot = keys;
    rewards->AvailableKeyPrefab = GameTemplates::Get().keyIcon;

    // After the window, so the icons fly over the boxes.
    Object* flyers = ui::Node(&o, "Flyers", {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The target is an empty node placed from the screen's centre at {191, -356}, up and to the
    // right, where the apple counter's icon is.
    Object* target = ui::Node(flyers, "target", {0.5f, 0.5f}, kAppleCounter, {0, 0});
    Object* container = ui::Node(panel, "BoxContainer", {0.5f, 0.5f}, {0, 36}, {3 * kBoxStep, 3 * kBoxStep});
    rewards->BoxContainer = container;
    const engine::Prefab apple = FlyingAppleTemplate();
    // The nine boxes fill the container exactly by step: three steps of 122 make 366 points each
    // way. They all use the same apple template.
    for (int i = 0; i < 9; ++i) BuildBox(container, i, flyers, target, apple);
    BuildProceedOffer(panel, *rewards);
  });
}

}  // namespace

// The manager receives the template and the parent canvas, not a finished panel. The canvas's
// order of 45 puts it above the settings and rate windows, at 42 and 44.
void BuildRewardBoxScreen(GamePlayManager& gm) {
  gm.RewardBoxPanelPrefab = RewardBoxPanelTemplate();
  gm.RewardBoxPanelParent = ui::Canvas("RewardBoxPanelParent", 45);
}

}  // namespace game
