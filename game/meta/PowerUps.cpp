/*
 * Turns earned XP into booster values in the profile and shows them in the window. SetBoosters
 * writes a value for each level reached, while the window and the level message read the stored
 * values back, so the profile is what links the two halves. A stored 0 means locked throughout.
 * Fields, values, slots, images and masks all share one index, booster number minus 1, so their
 * orders must stay in step.
 */
#include "game/meta/PowerUps.h"

#include "engine/core/Contract.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Singleton.h"
#include "game/meta/ProgressBar.h"

namespace game {

namespace {

// Value each booster takes when its level is reached, by booster number - 1.
constexpr std::array<int, PowerUps::kBoosters> kBoosterValues{7, 9, 20, 25, 6, 5};

using Getter = int (*)();
using Setter = void (*)(int);
struct BoosterField {
  Getter get;
  Setter set;
};

// Each GameManager name is overloaded as getter and setter; the member types Getter and Setter
// pick the right overload for each position.
const std::array<BoosterField, PowerUps::kBoosters>& Fields() {
  static const std::array<BoosterField, PowerUps::kBoosters> fields{{
      {&GameManager::Booster1SecondChance, &GameManager::Booster1SecondChance},
      {&GameManager::Booster2ExtraContinue, &GameManager::Booster2ExtraContinue},
      {&GameManager::Booster3MoreFreeGift, &GameManager::Booster3MoreFreeGift},
      {&GameManager::Booster4MoreOrangesForVideo, &GameManager::Booster4MoreOrangesForVideo},
      {&GameManager::Booster5GoldenOrange, &GameManager::Booster5GoldenOrange},
      {&GameManager::Booster6DoubleXp, &GameManager::Booster6DoubleXp},
  }};
  return fields;
}

}  // namespace

void PowerUps::Awake() { ClaimInstance(instance, this, LaterCopy::DestroyAtEndOfFrame); }

void PowerUps::Start() {
  UpdateProgressBar();
  // Runs before UpdateUI so that boosters unlocked by the current XP already show as open.
  SetBoosters();
  UpdateUI();
}

void PowerUps::ShowPanel() {
  if (uiPanel) uiPanel->SetActive(true);
  UpdateUI();
}

void PowerUps::ClosePanel() {
  if (uiPanel) uiPanel->SetActive(false);
}

// With 250 XP two levels are reached, so boosters 1 and 2 are set to 7 and 9 and the rest stay
// untouched. Repeating the call writes the same values again, and nothing here locks a booster
// once set.
void PowerUps::SetBoosters() {
  const int n = XpLevels(GameManager::XP());
  // Levels past the sixth unlock nothing new.
  for (int i = 1; i <= std::min(n, kBoosters); ++i) {
    const BoosterField& field = Fields()[static_cast<size_t>(i - 1)];
    field.set(kBoosterValues[static_cast<size_t>(i - 1)]);
  }
}

int PowerUps::BoosterValue(int number) {
  if (!ENGINE_EXPECT(number >= 1 && number <= kBoosters, "PowerUps::BoosterValue: no booster of that number")) return 0;
  return Fields()[static_cast<size_t>(number - 1)].get();
}

std::string PowerUps::BoosterText(int number, int value) {
  const std::string v = std::to_string(value);
  switch (number) {
    case 2:
      return v + "% FOR EXTRA CONTINUE";
    case 3:
      return v + "% MORE ORANGES IN FREE GIFT";
    case 4:
      return "+" + v + " ORANGES FOR VIDEO";
    case 5:
      return v + "% FOR GOLDEN ORANGE";
    case 6:
      return v + "% FOR DOUBLE XP";
    // Covers booster 1 as well as numbers out of range.
    default:
      return v + "% FOR EXTRA LIFE";
  }
}

void PowerUps::UpdateUI() {
  const auto slots = Slots();
  const auto masks = Masks();
  for (int k = 1; k <= kBoosters; ++k) {
    engine::Object* slot = slots[static_cast<size_t>(k - 1)];
    // A missing slot or text gives null, which SetData skips while still updating the mask.
    engine::Text* text = slot ? slot->GetComponentInChildren<engine::Text>(true) : nullptr;
    SetData(k, text, BoosterValue(k), masks[static_cast<size_t>(k - 1)]);
  }
  UpdateProgressBar();
}

// Caption and lock overlay both follow from the one value, so they cannot disagree.
void PowerUps::SetData(int bosterNumber, engine::Text* text, int bVal, engine::Object* bMask) {
  if (text) text->text(bVal == 0 ? "UNKNOWN BOOSTER" : BoosterText(bosterNumber, bVal));
  if (bMask) bMask->SetActive(bVal == 0);
}

// 350 XP gives booster 3; 80 XP (level 0) and 700 XP (level 7) both fall back to booster 1. The
// result is always a valid number for the arrays.
int PowerUps::LevelBooster() {
  const int level = XpLevels(GameManager::XP());
  return level >= 1 && level <= kBoosters ? level : 1;
}

// Uses the stored value, not the table, so SetBoosters has to run after XP crosses a level; until
// then a newly reached booster reads as 0%.
std::string PowerUps::GetLevelMessage() const {
  const int booster = LevelBooster();
  return BoosterText(booster, BoosterValue(booster));
}

// Null when that booster's image is not assigned.
engine::Image* PowerUps::GetLevelImage() const { return Images()[static_cast<size_t>(LevelBooster() - 1)]; }

void PowerUps::UpdateProgressBar() {
  if (!xpPregressBar) return;
  // At 250 XP the bar is set to 0.5, without animation.
  if (auto* bar = xpPregressBar->GetComponent<ProgressBar>()) bar->SetOldValue(LevelFraction(GameManager::XP()));
}

std::array<engine::Object*, PowerUps::kBoosters> PowerUps::Slots() const {
  return {booster1.get(), booster2.get(), booster3.get(), booster4.get(), booster5.get(), booster6.get()};
}

std::array<engine::Image*, PowerUps::kBoosters> PowerUps::Images() const {
  return {booster1Image.get(), booster2Image.get(), booster3Image.get(),
          booster4Image.get(), booster5Image.get(), booster6Image.get()};
}

std::array<engine::Object*, PowerUps::kBoosters> PowerUps::Masks() const {
  return {booster1mask.get(), booster2mask.get(), booster3mask.get(),
          booster4mask.get(), booster5mask.get(), booster6mask.get()};
}

}  // namespace game
