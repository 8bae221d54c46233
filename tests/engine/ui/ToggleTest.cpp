/*
 * Checks that a toggle keeps its value, its checkmark and its listeners in step, whether the
 * change comes from a tap or from code. The fixture builds a round button with a checkmark image
 * over it and hands that image to the toggle as its graphic. Listeners append to `heard`, so the
 * tests can compare both the number and the order of notifications.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

class ToggleTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Object* o = MakeRect("SoundToggle", MakeCanvas(), {100, 100, 80, 80});
    o->AddComponent<Image>("Sprites/UI/button_round");
    check = MakeRect("Checkmark", o, {0, 0, 80, 80})->AddComponent<Image>("Sprites/UI/checkmark");
    // The checkmark covers the whole button, so it is taken out of hit testing and taps land on
    // the button's image beneath.
    check->raycastTarget = false;
    toggle = o->AddComponent<Toggle>();
    toggle->graphic(check);
  }
  Toggle* toggle = nullptr;
  Image* check = nullptr;
  std::vector<bool> heard;
};

TEST_F(ToggleTest, ClickFlipsTheValueTellsListenersAndShowsTheCheckmark) {
  toggle->onValueChanged.AddListener([this](bool on) { heard.push_back(on); });
  // A toggle starts on, so the first tap at the button's centre turns it off and `heard` begins
  // with false.
  ASSERT_TRUE(toggle->isOn());
  Tap({140, 140});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->enabled()) << "checkmark hidden while off";
  EXPECT_TRUE(Draw().Of("Sprites/UI/checkmark").empty());
  Tap({140, 140});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(Draw().Of("Sprites/UI/checkmark").size(), 1u);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(ToggleTest, SettingTheSameValueOrWithoutNotifyTellsNoOne) {
  toggle->onValueChanged.AddListener([this](bool on) { heard.push_back(on); });
  toggle->isOn(true);
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check->enabled());
  EXPECT_TRUE(heard.empty());
  // This notifies only because the silent call did change the stored value to false. Had it been
  // ignored, true to true would say nothing.
  toggle->isOn(true);
  EXPECT_EQ(heard, (std::vector<bool>{true}));
}

TEST_F(ToggleTest, RemoveAllListenersSilencesEarlierSubscribers) {
  // The settings panel drops the listeners, sets the switches from the profile, then listens.
  toggle->onValueChanged.AddListener([this](bool on) { heard.push_back(on); });
  toggle->onValueChanged.RemoveAllListeners();
  toggle->isOn(false);
  EXPECT_TRUE(heard.empty());
  int later = 0;
  toggle->onValueChanged.AddListener([&](bool) { ++later; });
  // The toggle was switched off above, so the tap is a real change and reaches the new listener
  // alone.
  Tap({140, 140});
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
