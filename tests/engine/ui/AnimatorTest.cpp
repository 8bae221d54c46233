/*
 * Drives an Animator on a toast through states, conditions and clips, and reads the outcome back
 * from the current state, the fade's alpha and the scale. SetUp builds a fresh toast per test; the
 * tests then add states and transitions, change a parameter and run frames, because conditions are
 * looked at when a frame runs, not when the parameter is set. Frames last 1/60 s, so the expected
 * values follow from counting frames.
 */
#include <gtest/gtest.h>

#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using Condition = Animator::Condition;

namespace {

class AnimatorTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    toast = MakeRect("Toast", MakeCanvas(), {50, 600, 350, 64});
    animator = toast->AddComponent<Animator>();
  }
  // Dereferences the group unchecked. The fixture adds no CanvasGroup itself, so this relies on
  // the animator's side having put one on the toast.
  float Alpha() const { return toast->GetComponent<CanvasGroup>()->alpha(); }

  // Not owned: Restart replaces the scene, and SetUp then points both at the new objects.
  Object* toast = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolParameterSwitchesStatesAndPlaysTheShowClip) {
  animator->AddState("Hidden");
  animator->AddState("Shown", AnimatorClip::Show(0.25f));
  animator->AddTransition("Hidden", "Shown", Condition::IfTrue("show"));
  animator->AddTransition("Shown", "Hidden", Condition::IfFalse("show"));
  EXPECT_EQ(animator->currentState(), "Hidden") << "the first state is the default at once";
  Frames(2);
  EXPECT_EQ(animator->currentState(), "Hidden");

  animator->SetBool("show", true);
  EXPECT_TRUE(animator->GetBool("show"));
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Shown");
  // 0.25 s is 15 frames, and the frame that takes the transition already advances the clip by one:
  // alpha 1/15, scale 0.8 + 0.2/15.
  EXPECT_NEAR(Alpha(), 1.0f / 15, 1e-4f) << "one frame into a quarter-second fade";
  EXPECT_NEAR(toast->localScale.x, 0.8f + 0.2f / 15, 1e-4f);
  Seconds(0.25);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_FLOAT_EQ(toast->localScale.x, 1);
  EXPECT_TRUE(animator->clipFinished());

  animator->SetBool("show", false);
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Hidden");
}

TEST_F(AnimatorTest, HideClipFadesOutThenDeactivates) {
  struct Case {
    AnimatorClip::AtEnd atEnd;
    // Own flags, not effective state: deactivating the toast leaves the child's flag true.
    bool selfActive, childActive;
  };
  for (const Case c : {Case{AnimatorClip::AtEnd::DeactivateSelf, false, true},
                       Case{AnimatorClip::AtEnd::DeactivateChildren, true, false}}) {
    // The second case needs a new toast, as the first leaves its own inactive with its states
    // already added. The message is made after this because its parent is the new toast.
    Restart();
    Object* message = MakeRect("Message", toast, {0, 0, 350, 64});
    animator->AddState("Shown");
    animator->AddState("Hidden", AnimatorClip::Hide(0.2f, c.atEnd));
    animator->AddTransition("Shown", "Hidden", Condition::IfFalse("show"));
    // "show" was never set and reads as false, so the first frame leaves Shown. The fade takes 0.2
    // × 60 = 12 frames: six give alpha 0.5, and seven more pass the end.
    Frames(6);
    EXPECT_TRUE(toast->activeSelf()) << "still fading";
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
    Frames(7);
    EXPECT_FLOAT_EQ(Alpha(), 0);
    EXPECT_EQ(toast->activeSelf(), c.selfActive);
    EXPECT_EQ(message->activeSelf(), c.childActive);
  }
}

TEST_F(AnimatorTest, TriggersAreUsedOnceAndWaitUntilATransitionTakesThem) {
  animator->AddState("ScreenFader_Out", AnimatorClip::Fade(0, 1, 0.37f));
  animator->AddState("ScreenFader_In", AnimatorClip::Fade(1, 0, 0.37f));
  animator->AddTransition(Animator::kAnyState, "ScreenFader_In", Condition::OnTrigger("fade_in"));
  animator->AddTransition(Animator::kAnyState, "ScreenFader_Out", Condition::OnTrigger("fade_out"));
  animator->AddTransition("ScreenFader_In", "ScreenFader_Out", Condition::OnTrigger("cover"));
  EXPECT_TRUE(animator->IsInState("ScreenFader_Out"));

  animator->SetTrigger("fade_in");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "ScreenFader_In");
  animator->SetTrigger("fade_out");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "ScreenFader_Out");
  Frames(3);
  EXPECT_EQ(animator->currentState(), "ScreenFader_Out") << "a used trigger does not fire again";

  // "cover" leads only out of ScreenFader_In: it waits until the animator is there.
  animator->SetTrigger("cover");
  Frames(3);
  EXPECT_EQ(animator->currentState(), "ScreenFader_Out");
  // Play switches at once, without a frame; the waiting "cover" is then taken on the next one.
  animator->Play("ScreenFader_In");
  EXPECT_EQ(animator->currentState(), "ScreenFader_In");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "ScreenFader_Out");
}

// Once a check finds nothing to take, the animator waits for a change; a transition or a state
// added after that is still checked at the next frame.
TEST_F(AnimatorTest, TransitionsAndStatesAddedAfterTheAnimatorSettledAreTaken) {
  animator->AddState("Idle");
  animator->AddState("Away");
  animator->SetBool("go", true);
  Frames(2);
  animator->AddTransition("Idle", "Away", Condition::IfTrue("go"));
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Away") << "a transition added later";

  // Naming a state that does not exist yet is allowed: the transition is kept and passed over
  // until the state is added.
  animator->AddTransition("Away", "Back", Condition::IfTrue("go"));
  Frames(2);
  EXPECT_EQ(animator->currentState(), "Away") << "no state named Back yet";
  animator->AddState("Back");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Back") << "a state added later";
}

TEST_F(AnimatorTest, NamedClipsAreTheBuiltInOnes) {
  for (const char* name : {"show", "hide", "fade"}) {
    const auto clip = AnimatorClip::Named(name);
    // Stops the test before an empty result is dereferenced; an unknown name gives such a result.
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name, name);
  }
  EXPECT_FALSE(AnimatorClip::Named("spin"));
}

}  // namespace
