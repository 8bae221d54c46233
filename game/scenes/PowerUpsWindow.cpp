/*
 * Builds the power-ups window, with an experience bar above six booster rows, and the bar on its
 * own for other callers. Each row is made by one helper that returns its parts, which are then
 * copied into the numbered fields of the PowerUps component. That component sits on the canvas
 * while only the window beneath it is hidden. The bar layers two fills in one trough and leaves
 * their movement to ProgressBar.
 */
#include "game/scenes/PowerUpsWindow.h"

#include <array>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/PowerUps.h"
#include "game/meta/ProgressBar.h"
#include "game/scenes/UiKit.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;

using ui::kGold;
using ui::kNavy;
const Color kRow = Color::Hex(0x31477c);

// Lets the picture fill its box whatever its proportions, and returns the same pointer so the call
// can wrap a creation.
engine::Image* Stretched(engine::Image* image) {
  image->preserveAspect = false;
  return image;
}

// Carries one row's parts from BuildSlot to the PowerUps fields; it is not kept after the window
// is built.
struct Slot {
  Object* row;
  engine::Image* icon;
  Object* mask;
};

Slot BuildSlot(Object* panel, int number, float y) {
  // The number starts at 1 and goes into both the object names and the icon path: 3 gives
  // booster3, booster3Image, booster3mask and the picture Sprites/UI/booster3.
  const std::string n = std::to_string(number);
  engine::Image* row =
      Stretched(ui::Picture(panel, "booster" + n, "Sprites/UI/toast", {0.5f, 0}, {0, y}, {360, 62}, kRow));
  Object* face = &row->gameObject();
  ui::Label(face, "Text", "UNKNOWN BOOSTER", 15, {0, 0.5f}, {214, -2}, {276, 40}, engine::TextAnchor::MiddleLeft);
  engine::Image* icon =
      ui::Picture(face, "booster" + n + "Image", "Sprites/UI/booster" + n, {0, 0.5f}, {36, -2}, {54, 54});
  // Made after the icon and at the same offset, so it covers it, 56 points over 54. Hiding this
  // one node removes the shadow and the lock together.
  Object* mask = ui::Node(face, "booster" + n + "mask", {0, 0.5f}, {36, -2}, {56, 56});
  ui::Picture(mask, "Shadow", "Sprites/UI/button_round", {0.5f, 0.5f}, {0, 0}, {56, 56},
              Color{0.05f, 0.06f, 0.1f, 0.82f});
  ui::Picture(mask, "Lock", "Sprites/UI/lock", {0.5f, 0.5f}, {0, -2}, {28, 28}, Color{1, 1, 1, 0.9f});
  return {face, icon, mask};
}

}  // namespace

ProgressBar* BuildXpBar(Object* parent, const char* name, float offsetY, float width) {
  Object* root = ui::Node(parent, name, {0.5f, 0}, {0, offsetY}, {width, 64});
  auto* bar = root->AddComponent<ProgressBar>();
  bar->levelText = ui::Label(root, "levelText", "LEVEL 1", 22, {0.5f, 0}, {0, 12}, {width, 26},
                             engine::TextAnchor::MiddleCenter, kGold);
  Object* trough = &Stretched(ui::Picture(root, "Trough", "Sprites/UI/bar_bg", {0.5f, 0}, {0, 46}, {width, 28},
                                          Color::Hex(0x141c33)))
                        ->gameObject();
  // The leading bar is the pale one underneath; the solid trailing bar catches up over it.
  Object* bar1 = ui::Node(trough, "bar1", {0, 0.5f}, {0, 0}, {width, 28}, {0, 0.5f});
  bar1->AddComponent<engine::Image>("Sprites/UI/bar_fill")->color(Color::Hex(0xfff2b0));
  // Both bars have anchor and pivot at the left edge, so a change of width leaves that edge in
  // place and the bar grows to the right.
  Object* bar2 = ui::Node(trough, "bar2", {0, 0.5f}, {0, 0}, {width, 28}, {0, 0.5f});
  bar2->AddComponent<engine::Image>("Sprites/UI/bar_fill")->color(Color::Hex(0xffb020));
  bar->bar1 = bar1;
  bar->bar2 = bar2;
  // Called once the label and both bars are assigned, so the component has its parts when it is
  // set to zero.
  bar->SetOldValue(0);
  return bar;
}

PowerUps* BuildPowerUpsWindow(int sortingOrder) {
  Object* canvas = ui::Canvas("PowerUpsCanvas", sortingOrder);
  auto* powerUps = canvas->AddComponent<PowerUps>();
  Object* window = ui::Node(canvas, "uiPanel", {0.5f, 0.5f}, {0, 0}, {0, 0});
  window->GetComponent<engine::RectTransform>()->Stretch();
  ui::Shade(window, "Shade", 0.72f);
  Object* panel = &Stretched(ui::Picture(window, "Panel", "Sprites/UI/panel", {0.5f, 0.5f}, {0, 10}, {410, 640}, kNavy))
                       ->gameObject();
  ui::Label(panel, "Title", "POWER-UPS", 38, {0.5f, 0}, {0, 50}, {360, 50}, engine::TextAnchor::MiddleCenter, kGold)
      ->outlineWidth = 2.5f;
  Object* xp = &BuildXpBar(panel, "xpPregressBar", 128, 320)->gameObject();
  powerUps->xpPregressBar = xp;

  std::array<Slot, 6> slots;
  // Rows start 222 points down and step by 68, so the last is at 562; at 62 high they leave 6
  // between them.
  for (int k = 0; k < 6; ++k)
    slots[static_cast<size_t>(k)] = BuildSlot(panel, k + 1, 222 + 68.0f * static_cast<float>(k));
  // The array counts from 0 and the fields from 1, so slot 0 fills the booster1 fields and slot 5
  // the booster6 fields.
  powerUps->booster1 = slots[0].row, powerUps->booster1Image = slots[0].icon, powerUps->booster1mask = slots[0].mask;
  powerUps->booster2 = slots[1].row, powerUps->booster2Image = slots[1].icon, powerUps->booster2mask = slots[1].mask;
  powerUps->booster3 = slots[2].row, powerUps->booster3Image = slots[2].icon, powerUps->booster3mask = slots[2].mask;
  powerUps->booster4 = slots[3].row, powerUps->booster4Image = slots[3].icon, powerUps->booster4mask = slots[3].mask;
  powerUps->booster5 = slots[4].row, powerUps->booster5Image = slots[4].icon, powerUps->booster5mask = slots[4].mask;
  powerUps->booster6 = slots[5].row, powerUps->booster6Image = slots[5].icon, powerUps->booster6mask = slots[5].mask;

  engine::Button* close =
      ui::RoundButton(panel, "ClosePanel", "Sprites/UI/close", Color::Hex(0xff5a6a), {1, 0}, {-14, 14}, 60);
  close->onClick.AddListener(powerUps, [powerUps] { powerUps->ClosePanel(); });
  powerUps->uiPanel = window;
  // Hidden only after everything is built and stored; the component keeps the window in uiPanel,
  // so it can be shown again.
  window->SetActive(false);
  return powerUps;
}

}  // namespace game
