/*
 * Drives the input system with injected pointer and key events and checks what game code reads in
 * the frames that follow. Injected events wait in a queue until the next poll, or until
 * ApplyInjectedNow, and then become down, held and up readings plus a list of pointer events.
 * Back-key claims sit between a release and its readers: the newest active claim runs its handler
 * and hides the release. The press itself stays visible.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class InputSystemTest : public testing_support::EngineTest {
 protected:
  // What the game sees of the primary pointer and the back key this frame.
  static std::string Seen() {
    // The order of the checks is fixed, so expected strings list down, held, up and then the back
    // key, whatever order the events came in.
    std::string s;
    if (Input::GetMouseButtonDown(0)) s += "down ";
    if (Input::GetMouseButton(0)) s += "held ";
    if (Input::GetMouseButtonUp(0)) s += "up ";
    if (Input::GetKeyDown(KeyCode::Escape)) s += "back-down ";
    if (Input::BackKeyReleased()) s += "back-up ";
    return s;
  }
  InputSystem& input() { return eng->input(); }
};

TEST_F(InputSystemTest, InjectedPressAndReleaseShowOnTheFollowingFrames) {
  input().InjectPointerDown({100, 700});
  EXPECT_EQ(Seen(), "") << "applied at the next poll, not at once";
  std::vector<std::string> frames;
  Frames(1);
  frames.push_back(Seen());
  EXPECT_EQ(Input::mousePosition(), (Vec2{100, 700}));
  Frames(1);
  frames.push_back(Seen());
  input().InjectPointerUp({120, 650});
  Frames(1);
  frames.push_back(Seen());
  EXPECT_EQ(Input::mousePosition(), (Vec2{120, 650}));
  Frames(1);
  frames.push_back(Seen());
  // Down and up last one frame each; held starts with the press and is already false in the frame
  // of the release.
  EXPECT_EQ(frames, (std::vector<std::string>{"down held ", "held ", "up ", ""}));
}

TEST_F(InputSystemTest, PressAndReleaseInOneFrameReadAsBoth) {
  input().InjectPointerDown({1, 1});
  input().InjectPointerUp({1, 1});
  input().InjectKey(KeyCode::Escape, true);
  input().InjectKey(KeyCode::Escape, false);
  Frames(1);
  // Held is missing because it shows the state after the whole queue is applied, while down and up
  // record that the change happened.
  EXPECT_EQ(Seen(), "down up back-down back-up ");
  // The event list keeps the order of arrival, which the down and up readings cannot show.
  ASSERT_EQ(input().pointerEvents().size(), 2u);
  EXPECT_EQ(input().pointerEvents()[0].kind, InputSystem::PointerEvent::Kind::Down);
  EXPECT_EQ(input().pointerEvents()[1].kind, InputSystem::PointerEvent::Kind::Up);
}

TEST_F(InputSystemTest, BackKeyReleasesOnTheFrameItComesUp) {
  input().InjectKey(KeyCode::Escape, true);
  Frames(1);
  EXPECT_EQ(Seen(), "back-down ");
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Frames(1);
  EXPECT_EQ(Seen(), "");
  input().InjectKey(KeyCode::Escape, false);
  Frames(1);
  EXPECT_EQ(Seen(), "back-up ");
}

TEST_F(InputSystemTest, UnmatchedReleasesAndRepeatedPressesAreIgnored) {
  input().InjectPointerUp({5, 5});
  input().InjectKey(KeyCode::Escape, false);
  Frames(1);
  EXPECT_EQ(Seen(), "") << "nothing was down";
  input().InjectPointerDown({5, 5});
  Frames(1);
  input().InjectPointerDown({6, 6});  // a second finger while the first is down
  Frames(1);
  EXPECT_EQ(Seen(), "held ");
  // The second press gives neither a down reading nor an event, and the first pointer stays held.
  EXPECT_TRUE(input().pointerEvents().empty());
}

TEST_F(InputSystemTest, ApplyInjectedNowFeedsTheCurrentFrame) {
  Frames(1);
  input().InjectPointerDown({10, 20});
  // No further frame is run, so the press shows in the frame that has already been polled.
  input().ApplyInjectedNow();
  EXPECT_EQ(Seen(), "down held ");
}

// Back-key claims, as the world changes under them: which claim takes each release, and
// what the readers see of it.
TEST_F(InputSystemTest, TheLatestActiveClaimTakesTheBackKeyFromEveryReader) {
  Object* lower = CreateObject("Lower");
  Object* upper = CreateObject("Upper");
  Component* lowerOwner = lower->AddComponent<Component>();
  std::string heard;
  Input::ClaimBackKey(*lowerOwner, [&] { heard += "lower "; });
  Input::ClaimBackKey(*upper->AddComponent<Component>(), [&] {
    heard += "upper ";
    // Made while the upper handler is running, on the same object, so it becomes the newest claim
    // from the next release on.
    Input::ClaimBackKey(*upper->AddComponent<Component>(), [&] { heard += "nested "; });
  });
  struct Case {
    const char* state;
    std::function<void()> change;
    std::string heard;
    std::string seen;  // by the readers, that frame
  };
  // The cases run in order on the same two objects, each starting from the state the last one
  // left. Hiding the upper object silences both of its claims but keeps their rank, so showing it
  // again brings back nested; destroying it ends both.
  const Case cases[] = {
      {"both claims active", [] {}, "upper ", "back-down "},
      {"a claim made by a handler", [] {}, "nested ", "back-down "},
      {"upper object hidden", [&] { upper->SetActive(false); }, "lower ", "back-down "},
      {"upper object shown again", [&] { upper->SetActive(true); }, "nested ", "back-down "},
      {"upper object destroyed", [&] { Destroy(upper); }, "lower ", "back-down "},
      {"lower owner disabled", [&] { lowerOwner->enabled(false); }, "", "back-down back-up "},
  };
  for (const Case& c : cases) {
    c.change();
    // Gives the change a frame to take effect, since Destroy waits for the end of one.
    Frames(1);
    heard.clear();
    input().InjectKey(KeyCode::Escape, true);
    input().InjectKey(KeyCode::Escape, false);
    Frames(1);
    EXPECT_EQ(heard, c.heard) << c.state;
    EXPECT_EQ(Seen(), c.seen) << c.state;
    // With no handler run, the release reaches the general key query too, just as it reaches
    // BackKeyReleased.
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), c.heard.empty()) << c.state;
  }
}

// The script runner applies its keys after the poll; a claim takes those as well.
TEST_F(InputSystemTest, AClaimTakesAReleaseAppliedMidFrame) {
  int taken = 0;
  Input::ClaimBackKey(*CreateObject("Screen")->AddComponent<Component>(), [&] { ++taken; });
  // The poll of this frame is over before the key is injected, so the claim has to act inside
  // ApplyInjectedNow.
  Frames(1);
  input().InjectKey(KeyCode::Escape, true);
  input().InjectKey(KeyCode::Escape, false);
  input().ApplyInjectedNow();
  EXPECT_EQ(taken, 1);
  EXPECT_FALSE(Input::BackKeyReleased());
}

// Uses no fixture, so no engine is running: the readers answer false and a default position
// instead of failing.
TEST(InputWithoutEngine, ReadsNothing) {
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::BackKeyReleased());
  EXPECT_EQ(Input::mousePosition(), Vec2{});
}

}  // namespace
