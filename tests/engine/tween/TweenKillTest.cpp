/*
 * Checks every way a tween can stop early: through its handle, through its object, by destruction
 * of the target, or by clearing the manager. A plain kill leaves the value where it is and skips
 * OnComplete, while a kill with `true` writes the end value and calls OnComplete once. The tests
 * read the state right after the kill, then step past the tween's natural end to show that nothing
 * more is written or called. ActiveCount at zero shows that the manager has dropped the work as
 * well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace engine;
using testing_support::Alpha;
using testing_support::FrameLog;

namespace {

using TweenKillTest = testing_support::EngineTest;

TEST_F(TweenKillTest, KillTweensStopsOneObjectAndLeavesOthers) {
  Object* a = CreateObject("a");
  Object* child = CreateObject("child", a);
  Object* b = CreateObject("b");
  int aDone = 0, othersDone = 0;
  RotateBy(a, 90, 1).OnComplete([&] { ++aDone; });
  LocalMoveY(a, 0.1f, 0.05f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++aDone; });
  MakeSequence(a).AppendInterval(0.5f).AppendCallback([&] { ++aDone; });
  LocalMoveX(child, 1, 0.5f).OnComplete([&] { ++othersDone; });
  LocalMoveX(b, 1, 0.5f).OnComplete([&] { ++othersDone; });
  Frames(2);
  // The turn, the yoyo and the sequence count as one each. The yoyo lasts 2 × 0.05 s, or 6 frames,
  // so it is still running after 2. The child's tween is not counted, as the kill does not reach
  // down the hierarchy.
  EXPECT_EQ(KillTweens(a), 3);
  const float angle = a->localRotation, y = a->localPosition.y;
  Frames(60);
  EXPECT_EQ(a->localRotation, angle);
  EXPECT_EQ(a->localPosition.y, y);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(othersDone, 2);
  EXPECT_EQ(child->localPosition.x, 1.0f);
  EXPECT_EQ(KillTweens(a), 0);
}

TEST_F(TweenKillTest, KillTweensWithCompleteJumpsToTheEnds) {
  Object* a = CreateObject("a");
  a->localPosition = {0, 0.25f, 0};
  std::vector<int> order;
  RotateBy(a, 90, 1).OnComplete([&] { order.push_back(1); });
  LocalMoveY(a, 0.1f, 0.05f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { order.push_back(2); });
  Frames(1);
  EXPECT_EQ(KillTweens(a, true), 2);
  EXPECT_EQ(a->localRotation, 90.0f);
  // Two yoyo passes end at the start value, 0.25, and not at the target of 0.1, so completing must
  // take the number of loops into account.
  EXPECT_EQ(a->localPosition.y, 0.25f) << "a yoyo ends where it started";
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TweenKillTest, KillBeforeTheFirstFrame) {
  Object* o = CreateObject("o");
  int completions = 0;
  Tween dropped = LocalMoveX(o, 5, 1).OnComplete([&] { ++completions; });
  Tween completed = Scale(o, 2, 1).OnComplete([&] { ++completions; });
  dropped.Kill();
  // No frame has run yet, so completing has to work for a tween that has not begun to play.
  completed.Kill(true);
  EXPECT_EQ(o->localScale, (Vec3{2, 2, 2}));
  EXPECT_EQ(completions, 1);
  Frames(70);
  EXPECT_EQ(o->localPosition.x, 0.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenKillTest, DestroyedTargetStopsSilently) {
  struct Case {
    const char* how;
    std::function<void(Object* target, Object* parent)> destroy;
  };
  const Case cases[] = {
      {"Destroy", [](Object* t, Object*) { Destroy(t); }},
      {"DestroyImmediate", [](Object* t, Object*) { DestroyImmediate(t); }},
      {"parent destroyed", [](Object*, Object* p) { Destroy(p); }},
  };
  for (const auto& c : cases) {
    Object* parent = CreateObject("parent");
    Object* knife = CreateObject("knife", parent);
    auto* alpha = knife->AddComponent<Alpha>();
    int completions = 0, writes = 0;
    // The getter and setter hold a bare pointer to a component of the knife, so a call after the
    // knife is gone would touch a dead object.
    Fade(
        knife, [alpha] { return alpha->value; },
        [alpha, &writes](float a) {
          alpha->value = a;
          ++writes;
        },
        0, 0.5f)
        .OnComplete([&] { ++completions; });
    RotateBy(knife, 90, 0.5f).OnComplete([&] { ++completions; });
    MakeSequence(knife).AppendInterval(0.3f).AppendCallback([&] { ++completions; });
    Frames(10);
    c.destroy(knife, parent);
    const int writesBefore = writes;
    // The tweens last 30 frames and 10 have passed, so 40 more would reveal any that survived.
    Frames(40);
    EXPECT_EQ(completions, 0) << c.how;
    EXPECT_EQ(writes, writesBefore) << c.how;
    EXPECT_EQ(eng->tweens().ActiveCount(), 0u) << c.how;
  }
}

TEST_F(TweenKillTest, CallbacksMayKillCreateAndDestroy) {
  Object* a = CreateObject("a");
  Object* b = CreateObject("b");
  Object* c = CreateObject("c");
  Object* victim = CreateObject("victim");
  int bDone = 0, victimDone = 0, nextDone = 0, aDone = 0;
  Tween self;
  Tween running = LocalMoveX(b, 1, 1).OnComplete([&] { ++bDone; });
  LocalMoveX(c, 1, 1);
  // Runs in frame 6, while the manager is going through its tweens, so each call below changes the
  // set being updated.
  self = LocalMoveX(a, 1, 0.1f).OnComplete([&] {
    ++aDone;
    self.Kill();
    // The tween is already finishing here, so neither kill may call this OnComplete again; aDone
    // stays 1.
    self.Kill(true);
    EXPECT_FALSE(self.IsActive());
    running.Kill();
    KillTweens(c, true);
    DestroyImmediate(victim);
    LocalMoveY(a, 2, 0.1f).OnComplete([&] { ++nextDone; });
  });
  // Made after `self`, so its target is destroyed before this tween is done.
  LocalMoveX(victim, 1, 1).OnComplete([&] { ++victimDone; });
  Frames(6);
  EXPECT_EQ(aDone, 1);
  EXPECT_EQ(c->localPosition.x, 1.0f) << "completed from inside another tween's OnComplete";
  const float bx = b->localPosition.x;
  Frames(6);
  EXPECT_EQ(nextDone, 1) << "a tween made in OnComplete runs its full time";
  EXPECT_EQ(a->localPosition.y, 2.0f);
  Frames(60);
  EXPECT_EQ(b->localPosition.x, bx);
  // Only `self` completes by itself: `running` was killed without completing, and the victim lost
  // its target.
  EXPECT_EQ(bDone + victimDone + aDone, 1);
  EXPECT_EQ(eng->tweens().ActiveCount(), 0u);
}

TEST_F(TweenKillTest, ClearAndErrorsInsideCallbacks) {
  Object* o = CreateObject("o");
  int later = 0;
  LocalMoveX(o, 1, 0.05f).OnComplete([] { throw std::runtime_error("boom"); });
  LocalMoveY(o, 1, 0.05f).OnComplete([&] { ++later; });
  Frames(3);
  EXPECT_EQ(later, 1) << "a throwing callback does not stop the others";
  // Both tweens are due in the same frame and complete in the order they were made, so clearing
  // from the first has to cancel the second before its callback.
  LocalMoveX(o, 2, 0.05f).OnComplete([this] { eng->tweens().Clear(); });
  LocalMoveY(o, 2, 0.05f).OnComplete([&] { ++later; });
  Frames(3);
  EXPECT_EQ(later, 1) << "cleared before its turn";
  EXPECT_EQ(eng->tweens().ActiveCount(), 0u);
}

TEST_F(TweenKillTest, BadRequestsAreHarmless) {
  Object* o = CreateObject("o");
  FrameLog done;
  LocalMoveX(o, 2, -1).OnComplete(done.Recorder());
  Tween noTarget = Scale(nullptr, 2, 1);
  EXPECT_FALSE(noTarget.IsActive());
  // A handle without a tween still accepts the whole chain, so callers need not check the target
  // before setting options.
  noTarget.SetEase(Ease::InBack).SetLoops(3).Kill(true);
  EXPECT_EQ(KillTweens(nullptr), 0);
  Frames(1);
  // "At once" means in the next frame, not inside the call, which leaves time to attach
  // OnComplete.
  EXPECT_EQ(done.frames, (std::vector<uint64_t>{1})) << "a negative duration completes at once";
  EXPECT_EQ(o->localPosition.x, 2.0f);
}

}  // namespace
