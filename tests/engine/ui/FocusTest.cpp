/*
 * Tests keyboard focus on two levels. FocusNavigator::Move is checked as a plain function from a
 * list of rectangles, a current index and a move to the next index. FocusRingTest then builds real
 * buttons from the same rectangles, sends keys through the engine and looks at the focused
 * element, the drawn ring and the clicks. Since both use kScreen, an index means the same button
 * throughout.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Two rows: a wide button on top, three round ones under it, left to right. Listed out of order.
const std::vector<Rect> kScreen = {
    {250, 650, 70, 70},   // 0: bottom middle
    {100, 500, 250, 90},  // 1: top, wide
    {50, 655, 70, 70},    // 2: bottom left (a little lower, same row)
    {350, 650, 70, 70},   // 3: bottom right
};

// Reading order on kScreen is 1, 2, 0, 3: rows from the top, then left to right. Next and Previous
// walk that order and wrap, while the arrow moves stay put when nothing lies that way.
TEST(FocusNavigatorTest, MovesThroughTheButtonsAsAPlayerExpects) {
  using M = FocusMove;
  const std::optional<size_t> none;
  struct Case {
    const char* what;
    std::optional<size_t> from;
    FocusMove move;
    std::optional<size_t> expected;
  };
  const Case cases[] = {
      {"no focus: the first in reading order", none, M::Down, 1},
      {"no focus, Tab: the first too", none, M::Next, 1},
      {"Tab reads the row below left to right", 1, M::Next, 2},
      {"Tab along the row", 2, M::Next, 0},
      {"Tab wraps to the top", 3, M::Next, 1},
      {"Shift+Tab wraps to the end", 1, M::Previous, 3},
      {"down from the wide button: the one under its centre", 1, M::Down, 0},
      {"right along the row", 2, M::Right, 0},
      {"left along the row", 3, M::Left, 0},
      {"up to the row above", 3, M::Up, 1},
      {"nothing further right: stays", 3, M::Right, 3},
      {"nothing above: stays", 1, M::Up, 1},
      {"a focus past the list counts as none", 9, M::Left, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(FocusNavigator::Move(kScreen, c.from, c.move), c.expected) << c.what;
  EXPECT_EQ(FocusNavigator::Move({}, none, M::Next), none) << "a screen without buttons";
  // The centres are (200, 100) and (250, 700): 50 to the right but 600 down, which makes the
  // second a target for Down and not for Right.
  const std::vector<Rect> farBelow = {{150, 50, 100, 100}, {200, 650, 100, 100}};
  EXPECT_EQ(FocusNavigator::Move(farBelow, 0, M::Right), 0u) << "a button far below is not to the right";
  EXPECT_EQ(FocusNavigator::Move(farBelow, 0, M::Down), 1u);
}

// An empty component that only serves as the owner passed to ClaimPlayKeys.
struct PlayOwner : Component {};

class FocusRingTest : public testing_support::UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    for (size_t i = 0; i < kScreen.size(); ++i) {
      // Buttons are appended in kScreen's order, so buttons[i] sits at kScreen[i] and a click
      // records that same i. Both vectors are filled without being cleared, so SetUp is meant to
      // run once per fixture object.
      buttons.push_back(MakeButton(std::string("B").append(std::to_string(i)), canvas, kScreen[i]));
      buttons.back()->onClick.AddListener([this, i] { clicked.push_back(i); });
    }
  }
  void Key(KeyCode key) {
    // Press and release arrive in the same frame, so a key counts even though it is already up
    // again.
    eng->input().InjectKey(key, true);
    eng->input().InjectKey(key, false);
    Frames(1);
  }
  Selectable* Focused() { return eng->events().focused(); }
  bool RingDrawn() {
    for (const auto& call : Draw().calls)
      if (call.name.find("focus_") != std::string::npos) return true;
    return false;
  }

  Object* canvas = nullptr;
  std::vector<Button*> buttons;
  std::vector<size_t> clicked;
};

TEST_F(FocusRingTest, KeysMoveTheRingAndReturnPressesTheFocusedButton) {
  Key(KeyCode::Return);
  EXPECT_TRUE(clicked.empty()) << "Return with no ring up presses nothing";
  EXPECT_FALSE(RingDrawn());
  Key(KeyCode::Tab);
  EXPECT_EQ(Focused(), buttons[1]);
  EXPECT_TRUE(RingDrawn());
  // From the top button Down goes to 0, the one under its centre, and Right from there to 3.
  Key(KeyCode::Down);
  Key(KeyCode::Right);
  EXPECT_EQ(Focused(), buttons[3]);
  Key(KeyCode::Return);
  EXPECT_EQ(clicked, (std::vector<size_t>{3}));
}

TEST_F(FocusRingTest, TheRingSkipsWhatAFingerCouldNotPressAndGoesWithAPointer) {
  buttons[2]->interactable(false);
  // Reaches down to y 650, where the bottom row begins, so it covers the top button alone; being
  // made last, it lies over it.
  Object* cover = MakeRect("Panel", canvas, {0, 400, 450, 250});  // over the top button
  cover->AddComponent<Image>("Sprites/UI/panel");
  Key(KeyCode::Tab);
  EXPECT_EQ(Focused(), buttons[0]) << "the top button is covered and the left one cannot be pressed";
  cover->SetActive(false);
  Key(KeyCode::Up);
  EXPECT_EQ(Focused(), buttons[1]) << "uncovered, it takes the focus again";
  Tap({10, 10});
  EXPECT_EQ(Focused(), nullptr) << "a pointer press puts the ring away";
  EXPECT_FALSE(RingDrawn());
}

// The play scene's controller owns Up while the ring is down, so Up throws instead.
TEST_F(FocusRingTest, UpIsAKeyOfPlayWhileItsOwnerHoldsItAndTheRingIsDown) {
  Object* play = CreateObject("Play");
  auto* owner = play->AddComponent<PlayOwner>();
  EventSystem::ClaimPlayKeys(*owner);
  Key(KeyCode::Up);
  EXPECT_EQ(Focused(), nullptr) << "Up brought the ring up in play";
  // Tab works in spite of the claim and puts the focus on the top button. Nothing lies above that
  // one, so the Up that follows leaves it there.
  Key(KeyCode::Tab);
  Key(KeyCode::Up);
  EXPECT_EQ(Focused(), buttons[1]) << "with the ring up Up moves it";
  Tap({10, 10});
  // Deactivating the owner is enough to end its hold on the key; nothing is released explicitly.
  play->SetActive(false);
  Key(KeyCode::Up);
  EXPECT_NE(Focused(), nullptr) << "the owner gone, Up moves the focus";
}

}  // namespace
