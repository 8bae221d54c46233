/*
 * Injects pointer presses, moves and releases into a headless engine and checks what the event
 * system makes of them: which element is hit, when a click fires and how a held button looks.
 * Injected input takes effect on the next frame, so the tests alternate injecting with running
 * frames. The fixture offers one button, a point on it and a point on empty canvas, and counts
 * clicks through a listener.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Members are public because the case tables below reach them through an EventSystemTest
// reference, which protected access would not allow from the classes TEST_F derives.
class EventSystemTest : public testing_support::UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    // Restart calls SetUp again on the same fixture object, so the count has to be cleared by
    // hand.
    clicks = 0;
    canvas = MakeCanvas();
    button = MakeButton("PlayButton", canvas, {100, 600, 250, 90});
    button->onClick.AddListener([this] { ++clicks; });
  }
  // IsPointerOverUI on the frame a press lands at `at`.
  bool OverUiWhenPressedAt(Vec2 at) {
    Down(at);
    Frames(1);
    // Read before the release is injected; the release then gets a frame of its own, so no press
    // is left held.
    const bool over = EventSystem::IsPointerOverUI();
    Up(at);
    Frames(1);
    return over;
  }

  Object* canvas = nullptr;
  Button* button = nullptr;
  int clicks = 0;
  // The button covers x 100 to 350 and y 600 to 690, so this lies inside it and kOnNothing well
  // above it.
  static constexpr Vec2 kOnButton{200, 640};
  static constexpr Vec2 kOnNothing{200, 200};
};

TEST_F(EventSystemTest, PointerOverUiFollowsWhatLiesUnderThePress) {
  struct Case {
    const char* what;
    // A plain function pointer, which takes lambdas without captures; hence the fixture comes in
    // as an argument.
    void (*setUp)(EventSystemTest&);
    Vec2 at;
    bool expected;
  };
  const Case cases[] = {
      {"over a button", [](EventSystemTest&) {}, kOnButton, true},
      {"over nothing", [](EventSystemTest&) {}, kOnNothing, false},
      {"over a button whose parent is inactive",
       [](EventSystemTest& t) {
         // The hidden button would cover 100 to 300 both ways, so kOnNothing falls inside it and
         // only the inactive parent keeps it from being hit.
         Object* hidden = t.MakeRect("Hidden", t.canvas, {0, 0, 450, 400});
         t.MakeButton("HiddenButton", hidden, {100, 100, 200, 200});
         hidden->SetActive(false);
       },
       kOnNothing, false},
      {"over a button in a group that lets rays through",
       [](EventSystemTest& t) { t.button->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       kOnButton, false},
      {"over a label (labels let taps through)",
       [](EventSystemTest& t) {
         // Spans y 150 to 250, so the label does lie under kOnNothing.
         t.MakeRect("Score", t.canvas, {0, 150, 450, 100})->AddComponent<Text>("12");
       },
       kOnNothing, false},
      {"over a disabled canvas", [](EventSystemTest& t) { t.canvas->GetComponent<Canvas>()->enabled(false); },
       kOnButton, false},
  };
  for (const Case& c : cases) {
    Restart();
    c.setUp(*this);
    EXPECT_EQ(OverUiWhenPressedAt(c.at), c.expected) << c.what;
  }
}

TEST_F(EventSystemTest, PointerOverUiIsKnownBeforeTheGameUpdates) {
  struct TapProbe : Component {
    bool sawPress = false, sawOverUi = false;
    void Update() override {
      if (!Input::GetMouseButtonDown(0)) return;
      // Recorded apart from sawOverUi, so that a probe which never saw the press is told from one
      // that was given the wrong answer.
      sawPress = true;
      sawOverUi = EventSystem::IsPointerOverUI();
    }
  };
  auto* probe = CreateObject("Game")->AddComponent<TapProbe>();
  Frames(1);
  Down(kOnButton);
  Frames(1);
  EXPECT_TRUE(probe->sawPress);
  EXPECT_TRUE(probe->sawOverUi) << "a tap on a button must read as over the UI in the same frame's Update";
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOverAnInteractableButton) {
  struct Case {
    const char* what;
    Vec2 downAt, upAt;
    bool interactable, groupInteractable;
    int expectedClicks;
  };
  const Case cases[] = {
      {"press and release over it", kOnButton, kOnButton + Vec2{30, 10}, true, true, 1},
      {"released elsewhere", kOnButton, kOnNothing, true, true, 0},
      {"pressed elsewhere, released over it", kOnNothing, kOnButton, true, true, 0},
      {"not interactable", kOnButton, kOnButton, false, true, 0},
      {"its group is not interactable", kOnButton, kOnButton, true, false, 0},
  };
  for (const Case& c : cases) {
    Restart();
    button->interactable(c.interactable);
    button->gameObject().AddComponent<CanvasGroup>()->interactable = c.groupInteractable;
    Down(c.downAt);
    Frames(1);
    // Also holds for the cases that expect a click: the press alone must not fire it.
    EXPECT_EQ(clicks, 0) << c.what << ": a click waits for the release";
    Up(c.upAt);
    Frames(1);
    EXPECT_EQ(clicks, c.expectedClicks) << c.what;
  }
}

TEST_F(EventSystemTest, PressAndReleaseInOneFrameIsOneClick) {
  // Both events wait for the same frame, so neither may overwrite the other. The two further
  // frames show that the click is not repeated.
  Down(kOnButton);
  Up(kOnButton);
  Frames(1);
  EXPECT_EQ(clicks, 1);
  Frames(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TopmostTargetTakesThePress) {
  // A later sibling draws over an earlier one; a canvas with a higher sorting order draws over
  // every lower one, whenever it was made.
  Button* cover = MakeButton("Cover", canvas, {150, 620, 50, 50});
  int coverClicks = 0;
  cover->onClick.AddListener([&] { ++coverClicks; });
  // Inside both the cover (150 to 200, 620 to 670) and the larger button under it.
  Tap({170, 640});
  EXPECT_EQ(coverClicks, 1);
  EXPECT_EQ(clicks, 0);

  Object* dialog = MakeCanvas("Dialog", 5);
  MakeRect("Blocker", dialog, {0, 0, 450, 800})->AddComponent<Image>();
  // Raised from 0 but still below the dialog's 5, so the dialog stays on top.
  canvas->GetComponent<Canvas>()->sortingOrder = 1;
  Tap({170, 640});
  EXPECT_EQ(coverClicks, 1) << "the dialog's full-screen image blocks the buttons under it";
  EXPECT_TRUE(EventSystem::IsPointerOverUI());
}

TEST_F(EventSystemTest, HeldButtonLooksPressedOnlyWhileThePointerIsOverIt) {
  auto tintOf = [this] {
    auto calls = Draw().Of("Sprites/UI/button");
    return calls.empty() ? Color::Clear() : calls.front().tint;
  };
  // Needs the button to be drawn: front() has no fallback here, unlike in tintOf.
  auto rectOf = [this] { return Draw().Of("Sprites/UI/button").front().rect; };
  const Rect normal = rectOf();
  Down(kOnButton);
  Frames(1);
  EXPECT_EQ(tintOf(), button->pressedTint);
  EXPECT_LT(rectOf().w, normal.w) << "a held button squeezes a little";
  EXPECT_NEAR(rectOf().Center().x, normal.Center().x, 0.01f) << "about its centre";

  eng->input().InjectPointerMove(kOnNothing);
  Frames(1);
  EXPECT_EQ(tintOf(), Color::White()) << "dragged off: normal look";
  // The press still belongs to the button after the drag, so coming back restores the pressed look
  // and the release counts as a click.
  eng->input().InjectPointerMove(kOnButton);
  Frames(1);
  EXPECT_EQ(tintOf(), button->pressedTint) << "back over it";
  Up(kOnButton);
  Frames(1);
  EXPECT_EQ(tintOf(), Color::White());
  EXPECT_EQ(rectOf(), normal);
  EXPECT_EQ(clicks, 1);

  button->interactable(false);
  EXPECT_EQ(tintOf(), button->disabledTint);
}

TEST_F(EventSystemTest, ClickHandlerMayDestroyTheButton) {
  // The button goes away while its own onClick is still running, so the event system must not use
  // it afterwards. The second tap finds nothing at that spot.
  button->onClick.AddListener([this] { DestroyImmediate(&button->gameObject()); });
  Tap(kOnButton);
  EXPECT_EQ(clicks, 1);
  Tap(kOnButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

}  // namespace
