// The power-ups window and the XP level logic: each of the first six levels of 100 XP unlocks
// one booster, a fixed value written into the profile; the window shows the six slots, locked
// or with their text, over the XP bar.
#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

namespace game {

class PowerUps : public engine::Component {
 public:
  static constexpr int kXpPerLevel = 100;
  static constexpr int kBoosters = 6;
  // Whole XP levels reached.
  static int XpLevels(int xp) { return xp / kXpPerLevel; }
  // Fraction of the current XP level reached, 0.0 to 0.99.
  static float LevelFraction(int xp) { return static_cast<float>(xp % kXpPerLevel) / static_cast<float>(kXpPerLevel); }

  static inline engine::Ref<PowerUps> instance;

  engine::Ref<engine::Object> uiPanel;
  engine::Ref<engine::Object> xpPregressBar;
  // Slots: each carries a text widget among its children.
  engine::Ref<engine::Object> booster1, booster2, booster3, booster4, booster5, booster6;
  engine::Ref<engine::Image> booster1Image, booster2Image, booster3Image, booster4Image, booster5Image, booster6Image;
  // Lock overlays, shown while their booster is locked.
  engine::Ref<engine::Object> booster1mask, booster2mask, booster3mask, booster4mask, booster5mask, booster6mask;

  void Awake() override;
  void Start() override;

  void ShowPanel();
  void ClosePanel();
  void UpdateUI();
  void SetBoosters();
  // The text and the icon of the booster the current XP level belongs to (booster 1 outside
  // levels 1-6).
  std::string GetLevelMessage() const;
  engine::Image* GetLevelImage() const;

  // Booster `number`'s text for stored value `value` (1-6; another number takes booster 1's form).
  static std::string BoosterText(int number, int value);
  // Booster `number`'s stored value, 0 while locked. A number outside 1-6 is a caller bug: 0 then
  // (after stopping a debug build).
  static int BoosterValue(int number);

  void UpdateProgressBar();
  void SetData(int bosterNumber, engine::Text* text, int bVal, engine::Object* bMask);

 private:
  std::array<engine::Object*, kBoosters> Slots() const;
  std::array<engine::Image*, kBoosters> Images() const;
  std::array<engine::Object*, kBoosters> Masks() const;
  // Booster of the current XP level, 1-6.
  static int LevelBooster();
};

}  // namespace game
