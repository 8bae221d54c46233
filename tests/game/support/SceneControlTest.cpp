/*
 * Checks the controls that outlive a single scene: the back key that asks before quitting, the
 * toast that shows the question, and the fader that covers a scene change. The back key tests
 * press through the input system and advance only through Step, so that each toast is counted as
 * it appears. The fader test records the cover's opacity on every frame on both sides of the load
 * and checks its direction and its timing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/support/GeneralFunction.h"
#include "game/support/ScreenFader.h"
#include "game/support/Toast.h"
#include "tests/support/GameFixture.h"

using game::GeneralFunction;
using game::ScreenFader;
using game::Toast;

namespace {

// The play scene with its persistent GameMaster; every frame goes through Step(), which counts
// the toasts that begin to show (the rising edges of the animator's "show").
class SceneControlTest : public testing_support::GameSceneTest {
 protected:
  // The helpers below dereference both instances without a check; a failed ASSERT here keeps the
  // test body from running.
  void SetUp() override {
    GameSceneTest::SetUp();
    StartGame();
    ASSERT_TRUE(Toast::instance);
    ASSERT_TRUE(GeneralFunction::intance);
  }
  // The animator is looked at after every single frame. Stepping several frames at once could jump
  // over a hide followed by a show and count two toasts as one.
  void Step() {
    eng->Frame();
    const bool shown = Toast::instance->gameObject().GetComponent<engine::Animator>()->GetBool("show");
    if (shown && !_wasShown) ++toastsShown;
    _wasShown = shown;
  }
  void Run(double seconds) {
    // Rounds because a product such as (1.0 - 1/60) * 60 may come out a hair below 59, and cutting
    // it off would lose a frame.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0)); ++i) Step();
  }
  // Presses and releases the back key on the next frame.
  void PressBack() {
    // Press and release both arrive before one frame, so the press has to be noticed even though
    // the key is up again when the frame ends.
    eng->input().InjectKey(engine::KeyCode::Escape, true);
    eng->input().InjectKey(engine::KeyCode::Escape, false);
    Step();
  }
  std::string ToastText() const {
    return Toast::instance->messageTransform->gameObject().GetComponent<engine::Text>()->text();
  }

  int toastsShown = 0;

 private:
  bool _wasShown = false;
};

TEST_F(SceneControlTest, FirstPressRightAfterLaunchAsksInsteadOfQuitting) {
  PressBack();
  // Launch was less than three seconds ago, so a last-press time that merely starts at 0 would
  // make this first press look like a second one.
  EXPECT_FALSE(eng->quitRequested()) << "pressed " << engine::Time::timeAsDouble() << " s after launch";
  EXPECT_EQ(toastsShown, 1);
  EXPECT_EQ(ToastText(), "Press again to exit game");
  EXPECT_FLOAT_EQ(GeneralFunction::intance->EscTime, engine::Time::time());
}

struct BackPresses {
  double gapSeconds;
  bool quits;
};

class BackKeyTest : public SceneControlTest, public ::testing::WithParamInterface<BackPresses> {};

TEST_P(BackKeyTest, SecondPressQuitsOnlyWithinThreeSeconds) {
  const BackPresses c = GetParam();
  Run(0.5);
  PressBack();
  ASSERT_EQ(toastsShown, 1);
  // For a gap of 3.0 s this runs 179 frames, and the frame inside PressBack is the 180th.
  Run(c.gapSeconds - engine::Time::kFixedStep);  // the next press lands exactly gapSeconds later
  PressBack();
  EXPECT_EQ(eng->quitRequested(), c.quits) << "second press " << c.gapSeconds << " s after the first";
  if (c.quits) {
    EXPECT_TRUE(Toast::instance->queue.empty()) << "the quitting press queues no message";
  }
  Run(6);  // every queued message shows and hides
  // A second press that comes too late counts as a new first press and shows its own message,
  // hence two toasts.
  EXPECT_EQ(toastsShown, c.quits ? 1 : 2) << "toasts for presses " << c.gapSeconds << " s apart";
  EXPECT_FALSE(Toast::instance->isShowing);
}

// 2.9 and 3.0 pin down the edge of the window: exactly three seconds is already too late.
INSTANTIATE_TEST_SUITE_P(Gaps, BackKeyTest,
                         ::testing::Values(BackPresses{1.0, true}, BackPresses{2.9, true}, BackPresses{3.0, false},
                                           BackPresses{4.5, false}),
                         [](const auto& test) {
                           // A test name can't hold a decimal point, so 2.9 s becomes
                           // "Gap29tenths".
                           return "Gap" + std::to_string(static_cast<int>(test.param.gapSeconds * 10)) + "tenths";
                         });

// The home screen's play button fades out for 0.37 s, loads the play scene, and fades back in
// for 0.37 s; the cover blocks the screen only while it shows.
TEST_F(SceneControlTest, PlayButtonFadesIntoThePlayScene) {
  engine::SceneManager::LoadScene("HomeScene");
  Frames(2);
  ScreenFader* fader = ScreenFader::instance.get();
  ASSERT_TRUE(fader);
  auto* group = fader->gameObject().GetComponent<engine::CanvasGroup>();
  auto* animator = fader->gameObject().GetComponent<engine::Animator>();
  world().Find("OnPlayClick")->GetComponent<engine::Button>()->OnClick();
  const double clicked = engine::Time::timeAsDouble();
  EXPECT_TRUE(fader->cover->enabled()) << "covered from the click on";

  std::vector<float> alphaOut;
  // The 2 s limit ends the loop if the scene never loads; the name check below then fails.
  while (engine::SceneManager::GetActiveSceneName() == "HomeScene" && engine::Time::timeAsDouble() - clicked < 2) {
    Frames(1);
    alphaOut.push_back(group->alpha());
  }
  const double loaded = engine::Time::timeAsDouble();
  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "GameScene");
  // A load can only fall on a frame. 0.37 s is 22.2 frames at 60 a second, so it comes a fraction
  // of a frame late, which the 1.5 frames allow for.
  EXPECT_NEAR(loaded - clicked, ScreenFader::DURATION, 1.5 * engine::Time::kFixedStep) << "fade-out before the load";
  EXPECT_TRUE(std::is_sorted(alphaOut.begin(), alphaOut.end())) << "the cover only darkens while fading out";
  // The last value recorded belongs to the frame in which the scene changed.
  EXPECT_FLOAT_EQ(alphaOut.back(), 1.0f) << "fully covered at the load";
  EXPECT_EQ(ScreenFader::instance.get(), fader) << "the fader survives with the GameMaster";

  std::vector<float> alphaIn;
  while (fader->cover->enabled() && engine::Time::timeAsDouble() - loaded < 2) {
    Frames(1);
    alphaIn.push_back(group->alpha());
  }
  EXPECT_NEAR(engine::Time::timeAsDouble() - loaded, ScreenFader::DURATION, 1.5 * engine::Time::kFixedStep)
      << "fade-in after the load, without any further call";
  // Read from back to front the values must rise, which means they fall over time.
  EXPECT_TRUE(std::is_sorted(alphaIn.rbegin(), alphaIn.rend())) << "the cover only lightens while fading in";
  EXPECT_EQ(animator->currentState(), "ScreenFader_In");
  // The cover is switched off on the frame that ends the fade, where the opacity is near zero but
  // need not be exactly zero.
  EXPECT_LT(group->alpha(), 0.1f);
}

}  // namespace
