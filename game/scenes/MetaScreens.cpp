/*
 * Builds three windows, each on its own canvas: the knife shop, the settings and the rate prompt.
 * Every builder follows the same path: it puts the controlling component on the canvas, makes the
 * window below it, stores in the component the objects it will change, and connects the buttons to
 * its methods. The window is switched off at the end, while the canvas and its component stay
 * active and can open it later. The canvases' sorting orders rise from 40 to 44, so a later window
 * lies over an earlier one.
 */
#include "game/scenes/MetaScreens.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ads/RewardedVideoButton.h"
#include "game/core/GameSettings.h"
#include "game/meta/KnifeShop.h"
#include "game/meta/RateGame.h"
#include "game/meta/SettingUI.h"
#include "game/meta/ShopItem.h"
#include "game/scenes/GameTemplates.h"
#include "game/scenes/PanelKit.h"
#include "game/scenes/UiKit.h"
#include "game/support/SoundBank.h"
#include "game/support/SoundManager.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

// Slot sizes in points. The shop's page is sized from the same constants: four slots and three
// gaps make 4 * 74 + 3 * 8 = 320 points each way.
constexpr float kSlot = 74;
constexpr float kSlotGap = 8;
constexpr int kColumns = 4;

// Places the shop's slots in rows of four as they are added.
class SlotGrid : public engine::Component {
 public:
  // Runs each frame and works out positions from the order of the children, so slots may be added
  // or removed at any time without telling the grid.
  void Update() override {
    int i = 0;
    for (Object* child : gameObject().children()) {
      // Columns are centred on the page: with four of them, column 0 lies 1.5 steps left of the
      // middle, at -123, and column 3 at 123. Child 5 is in column 1, at -41.
      const float x = (static_cast<float>(i % kColumns) - (kColumns - 1) / 2.0f) * (kSlot + kSlotGap);
      // The division is between integers and gives the row: child 5 is in row 1, so y is 82 + 37 =
      // 119. The added half slot is there because y names the slot's centre, measured down from
      // the page's top.
      const float y = static_cast<float>(i / kColumns) * (kSlot + kSlotGap) + kSlot / 2;
      if (auto* rect = child->GetComponent<engine::RectTransform>()) rect->anchoredPosition({x, y});
      // A child without a RectTransform is not moved but still uses up a place.
      ++i;
    }
  }
};

// The template of one shop slot: background, selection marker, knife and lock, with the colours
// and sounds ShopItem uses for its locked and unlocked states. The slot's own image takes the
// taps; the pictures on top of it let them through.
engine::Prefab ShopSlotTemplate() {
  return engine::Prefab("ShopItem", [](Object& o) {
    auto* rect = o.AddComponent<engine::RectTransform>();
    rect->SetAnchor({0.5f, 0});
    rect->sizeDelta = {kSlot, kSlot};
    auto* bg = o.AddComponent<engine::Image>("Sprites/UI/panel");
    auto* item = o.AddComponent<ShopItem>();
    o.AddComponent<engine::Button>()->onClick.AddListener(item, [item] { item->OnClick(); });
    engine::Image* marker =
        ui::Picture(&o, "selectIamge", "Sprites/UI/panel", {0.5f, 0.5f}, {0, 0}, {kSlot, kSlot}, ui::Gold(0.6f));
    // The panel picture is stretched to the square slot instead of keeping its own proportions.
    marker->preserveAspect = false;
    marker->raycastTarget = false;
    // The marker starts hidden, so a new slot does not look selected before the shop has marked
    // one.
    marker->gameObject().SetActive(false);
    engine::Image* knife = ui::Picture(&o, "knifeImage", "", {0.5f, 0.5f}, {0, 0}, {20, 64});
    knife->raycastTarget = false;
    knife->gameObject().localRotation = -30;
    // The lock is a child of the knife picture, so it tilts with it and goes away whenever that
    // object is switched off.
    ui::Picture(&knife->gameObject(), "Lock", "Sprites/UI/lock", {0.5f, 0.5f}, {0, 0}, {30, 30}, Color{1, 1, 1, 0.9f})
        ->raycastTarget = false;
    item->bgImage = bg;
    item->knifeImage = knife;
    item->selectIamge = &marker->gameObject();
    item->unlockKnifeBGColor = Color::Hex(0x3f7fc4);
    item->lockKnifeBGColor = Color::Hex(0x5a6482);
    item->unlockKnifeColor = Color::White();
    item->lockKnifeColor = Color{0.05f, 0.06f, 0.1f, 0.9f};
    item->unlockKnifesfx = SoundBank::Get("knife_throw");
    item->lockKnifesfx = SoundBank::Get("metal_strike");
    item->confirmKnifeSfx = SoundBank::Get("unlock");
  });
}

// A price button: the price first among its texts (the shop writes it there), then an orange.
engine::Button* PriceButton(Object* panel, const std::string& name, const std::string& caption, float x, Color tint) {
  // The caption is a child of the panel, not of the button, so the price stays the first text
  // found inside the button.
  ui::Label(panel, name + "Caption", caption, 16, {0.5f, 1}, {x, -96}, {140, 22}, engine::TextAnchor::MiddleCenter,
            Color{1, 1, 1, 0.75f});
  engine::Button* button = ui::IconButton(panel, name, "Sprites/UI/button", {0.5f, 1}, {x, -58}, {140, 56}, tint);
  button->gameObject().GetComponent<engine::Image>()->preserveAspect = false;
  ui::Label(&button->gameObject(), "Price", "0", 26, {0.5f, 0.5f}, {14, -3}, {80, 40});
  ui::Picture(&button->gameObject(), "Orange", "Sprites/UI/orange_icon", {0.5f, 0.5f}, {-38, -3}, {28, 28})
      ->raycastTarget = false;
  return button;
}

// Builds the shop window: the large preview with its effects, the counter, the page of slots, the
// two price buttons and the video offer. The page starts empty; here the shop only gets the slot
// template and the list of knives.
void BuildKnifeShop() {
  Object* canvas = ui::Canvas("KnifeShopUI", 40);
  auto* shop = canvas->AddComponent<KnifeShop>();
  Object* window = ui::Window(canvas, "shopUIParent", "KNIFE SHOP", {420, 700}, {0, 20});
  shop->shopUIParent = window;
  // Child 0 of a window is the dimming layer and child 1 the panel, so a change to that order in
  // ui::Window would break every builder here.
  Object* panel = window->GetChild(1);
  ui::CloseButton(panel, "CloseShopUI", [shop] {
    SoundManager::PlayButtonClick();
    if (shop->shopUIParent) shop->shopUIParent->SetActive(false);
  });

  shop->knifeBackeffect1 =
      &ui::Picture(panel, "knifeBackeffect1", "Sprites/UI/star", {0.5f, 0}, {0, 156}, {150, 150}, ui::Gold(0.3f))
           ->gameObject();
  Object* sparkle = &ui::Picture(panel, "knifeBackeffect2", "Sprites/Particles/star", {0.5f, 0}, {0, 156}, {180, 180},
                                 Color{1, 1, 1, 0.55f})
                         ->gameObject();
  sparkle->localRotation = 45;
  shop->knifeBackeffect2 = sparkle;
  // The effects lie behind the preview for show and must not catch taps.
  for (Object* fx : {shop->knifeBackeffect1.get(), sparkle}) fx->GetComponent<engine::Image>()->raycastTarget = false;
  shop->selectedKnifeImageUnlock = ui::Picture(panel, "selectedKnifeImageUnlock", "", {0.5f, 0}, {0, 156}, {40, 160});
  // The locked preview has the same place and size as the unlocked one, with a nearly black tint
  // that leaves a silhouette. Its lock is its child, so switching the preview off hides both.
  engine::Image* lockedPreview = ui::Picture(panel, "selectedKnifeImageLock", "", {0.5f, 0}, {0, 156}, {40, 160},
                                             Color{0.05f, 0.06f, 0.1f, 0.92f});
  ui::Picture(&lockedPreview->gameObject(), "Lock", "Sprites/UI/lock", {0.5f, 0.5f}, {0, 0}, {44, 44});
  shop->selectedKnifeImageLock = lockedPreview;
  shop->unlockKnifeCounterLbl = ui::Label(panel, "unlockKnifeCounterLbl", "1/1", 22, {0.5f, 0}, {0, 252}, {200, 28},
                                          engine::TextAnchor::MiddleCenter, ui::Gold());

  // The page hangs from its top edge, 272 points below the panel's top, which keeps the first row
  // just under the counter.
  Object* page = ui::Node(panel, "shopPageContent", {0.5f, 0}, {0, 272},
                          {4 * kSlot + 3 * kSlotGap, 4 * kSlot + 3 * kSlotGap}, {0.5f, 0});
  page->AddComponent<SlotGrid>();
  shop->shopPageContent = page;
  shop->shopKnifePrefab = ShopSlotTemplate();
  // Get() builds the templates if no earlier step has done so, so this builder does not depend on
  // the home scene's order.
  shop->shopKnifeList = GameTemplates::Get().knives;

  shop->unlockNowBtn = PriceButton(panel, "UnlockKnife", "UNLOCK", -80, engine::palette::kGreen);
  shop->unlockNowBtn->onClick.AddListener(shop, [shop] { shop->UnlockKnife(); });
  shop->unlockRandomBtn = PriceButton(panel, "UnlockRandomKnife", "RANDOM", 80, Color::Hex(0x4a8cff));
  shop->unlockRandomBtn->onClick.AddListener(shop, [shop] { shop->UnlockRandomKnife(); });
  // Apples for a rewarded video, beside the amount it pays.
  Object* video = ui::VideoOffer(panel, "WatchVideoForApples", {0, 0}, {66, 96});
  // The offer holds a single text, found by type, with `true` passed so that an inactive one is
  // found too. The shop and the video button share this label, so both refer to the same amount.
  shop->orangesPerAd = video->GetComponentInChildren<engine::Text>(true);
  auto* rewarded = video->AddComponent<RewardedVideoButton>();
  rewarded->amountLabel = shop->orangesPerAd;
  video->AddComponent<engine::Button>()->onClick.AddListener(rewarded, [rewarded] { rewarded->OnClick(); });

  // The prices are taken from the settings when the window is built; a later change to the
  // settings is not picked up here.
  shop->UnlockPrice = GameSettings::Current().knifeUnlockPrice;
  shop->UnlockRandomPrice = GameSettings::Current().knifeUnlockRandomPrice;
  shop->onUnlocksfx = SoundBank::Get("unlock");
  shop->RandomUnlockSfx = SoundBank::Get("countdown_tick");
  window->SetActive(false);
}

// A row of the settings: icon, caption and the switch; `icon` receives the row's icon.
engine::Toggle* Switch(Object* panel, const std::string& name, const std::string& iconPicture,
                       const std::string& caption, float y, engine::Image** icon = nullptr) {
  engine::Image* picture = ui::Picture(panel, name + "Icon", iconPicture, {0.5f, 0}, {-110, y}, {44, 44});
  picture->raycastTarget = false;
  // The caller passes a pointer when it needs the icon later. The vibration row passes none.
  if (icon) *icon = picture;
  ui::Label(panel, name + "Label", caption, 26, {0.5f, 0}, {-10, y}, {140, 40}, engine::TextAnchor::MiddleLeft)
      ->gameObject()
      .GetComponent<engine::RectTransform>()
      ->pivot = {0.5f, 0.5f};
  // The box is both the picture behind the check mark and the object carrying the toggle, so it is
  // the part that takes the tap.
  engine::Image* box =
      ui::Picture(panel, name, "Sprites/UI/button_round", {0.5f, 0}, {110, y}, {56, 56}, Color::Hex(0x1b2136));
  auto* toggle = box->gameObject().AddComponent<engine::Toggle>();
  engine::Image* check = ui::Picture(&box->gameObject(), "Checkmark", "Sprites/UI/checkmark", {0.5f, 0.5f}, {0, -2},
                                     {38, 38}, engine::palette::kGreen);
  check->raycastTarget = false;
  // The toggle is given the mark as its graphic, the picture that shows whether it is on.
  toggle->graphic(check);
  return toggle;
}

// Builds the three switches and gives SettingUI the toggles. The sound and music icons are handed
// over as well; the vibration icon is not.
void BuildSettings() {
  Object* canvas = ui::Canvas("SettingUI", 42);
  auto* settings = canvas->AddComponent<SettingUI>();
  Object* window = ui::Window(canvas, "UIParent", "SETTINGS", {360, 380}, {0, 0});
  Object* panel = window->GetChild(1);
  settings->UIParent = window;
  ui::CloseButton(panel, "CloseSettingUI", [settings] {
    // The click sound is played before the window closes, as with the other windows' close
    // buttons.
    SoundManager::PlayButtonClick();
    settings->CloseSettingUI();
  });
  engine::Image* soundIcon = nullptr;
  engine::Image* musicIcon = nullptr;
  settings->soundToggle = Switch(panel, "soundToggle", "Sprites/UI/sound_on", "SOUND", 130, &soundIcon);
  settings->musicToggle = Switch(panel, "musicToggle", "Sprites/UI/music_on", "MUSIC", 210, &musicIcon);
  settings->vibrationToggle = Switch(panel, "vibrationToggle", "Sprites/UI/vibration", "VIBRATION", 290);
  settings->soundIcon = soundIcon;
  settings->musicIcon = musicIcon;
  window->SetActive(false);
}

// Builds the rate prompt with two answers, both passed on to the RateGame component. The stars are
// decoration: they take no taps and have no listeners.
void BuildRatePrompt() {
  Object* canvas = ui::Canvas("RateGameUI", 44);
  auto* rate = canvas->AddComponent<RateGame>();
  Object* window = ui::Window(canvas, "uiPanel", "ENJOYING SPLINTER?", {380, 300}, {0, 0});
  Object* panel = window->GetChild(1);
  rate->uiPanel = window;
  // Stars stand 54 points apart round the middle: i = 0 gives -108, i = 2 gives 0 and i = 4 gives
  // 108.
  for (int i = 0; i < 5; ++i)
    ui::Picture(panel, "Star" + std::to_string(i), "Sprites/UI/star", {0.5f, 0},
                {static_cast<float>(i - 2) * 54.0f, 122}, {46, 46}, ui::Gold())
        ->raycastTarget = false;
  ui::Label(panel, "Ask", "Tell others what you think!", 20, {0.5f, 0}, {0, 172}, {340, 28},
            engine::TextAnchor::MiddleCenter, Color{1, 1, 1, 0.8f});
  ui::TextButton(panel, "RateGameClick", "RATE", {0.5f, 1}, {-80, -52}, engine::palette::kGreen)
      ->onClick.AddListener(rate, [rate] { rate->RateGameClick(); });
  ui::TextButton(panel, "ClosePanel", "LATER", {0.5f, 1}, {80, -52}, Color::Hex(0x6b7690))
      ->onClick.AddListener(rate, [rate] {
        SoundManager::PlayButtonClick();
        rate->ClosePanel();
      });
  window->SetActive(false);
}

}  // namespace

// Each call builds a new set of windows, so a scene should call it once. The shop reads the game
// templates, the other two do not.
void BuildMetaScreens() {
  BuildKnifeShop();
  BuildSettings();
  BuildRatePrompt();
}

}  // namespace game
