/*
 * Checks the values a single tween writes and the frames on which it writes and completes. Tests
 * step a 60 fps clock, so 0.3 s is 18 frames, and compare the object halfway, just before the end
 * and at the end. Halfway values are compared with a small tolerance, but end values mostly with
 * plain equality, because a tween must land exactly on its target whatever its ease gives. The
 * rest covers loops, delay, rotation by the shorter way, tweens chained from OnComplete, and
 * values written through a setter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace engine;
using testing_support::Alpha;
using testing_support::FrameLog;
using testing_support::Near;

namespace {

// Runs a task in its first Update, to create tweens in the middle of a frame.
class OnFirstUpdate : public Component {
 public:
  std::function<void()> task;
  void Update() override {
    // The task is moved out before it runs, and the member is then cleared because a moved-from
    // std::function has no specified content. A task assigned from inside the running one is
    // therefore lost.
    if (auto t = std::move(task)) t();
    task = nullptr;
  }
};

using TweenTest = testing_support::EngineTest;

TEST_F(TweenTest, CompletesInTheFrameADelayedCallOfTheSameLengthRuns) {
  Frames(4);
  Object* o = CreateObject("o");
  auto* starter = o->AddComponent<OnFirstUpdate>();
  uint64_t created = 0;
  FrameLog tweenDone, callDone;
  float xWhenDone = 0;
  // Both timers start inside frame 5, halfway through its work, and have to count from that
  // frame's time: 5 + 18 gives frame 23 for each.
  starter->task = [&] {
    created = Time::frameCount();
    LocalMoveX(o, 3, 0.3f).OnComplete([&] {
      tweenDone.frames.push_back(Time::frameCount());
      xWhenDone = o->localPosition.x;
    });
    eng->scheduler().Schedule(starter, "same", 0.3f, callDone.Recorder());
  };
  Frames(40);
  ASSERT_EQ(created, 5u);
  EXPECT_EQ(tweenDone.frames, (std::vector<uint64_t>{created + 18})) << "0.3 s at 60 fps, once";
  EXPECT_EQ(callDone.frames, tweenDone.frames);
  EXPECT_EQ(xWhenDone, 3.0f) << "the end value is written before OnComplete";
}

TEST_F(TweenTest, LinearMoveIsHalfWayAtHalfTimeAndExactAtTheEnd) {
  Object* o = CreateObject("o");
  o->localPosition = {1, 2, 0};
  Tween t = LocalMove(o, {5, -2, 1}, 0.3f).SetEase(Ease::Linear);
  Frames(9);
  EXPECT_TRUE(Near(o->localPosition, {3, 0, 0.5f}));
  // Frame 17 of 18: the tween must not finish a frame early through rounding.
  Frames(8);
  EXPECT_TRUE(t.IsActive());
  EXPECT_LT(o->localPosition.x, 5.0f);
  Frames(1);
  EXPECT_EQ(o->localPosition, (Vec3{5, -2, 1}));
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(eng->tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, EasesShapeTheMove) {
  struct Case {
    const char* what;
    std::function<Tween(Object*)> make;
    float expectedAtHalf;
  };
  // The progress expected at half time follows from each formula: OutQuad gives 1 - 0.5² = 0.75,
  // InQuad 0.5² = 0.25, and OutBounce, in its second arc, 7.5625 × (0.5 - 1.5/2.75)² + 0.75 =
  // 0.765625.
  const Case cases[] = {
      {"default (OutQuad)", [](Object* o) { return LocalMoveY(o, 1, 0.3f); }, 0.75f},
      {"OutBounce", [](Object* o) { return LocalMoveY(o, 1, 0.3f).SetEase(Ease::OutBounce); }, 0.765625f},
      {"InQuad", [](Object* o) { return LocalMoveY(o, 1, 0.3f).SetEase(Ease::InQuad); }, 0.25f},
      {"curve", [](Object* o) { return LocalMoveY(o, 1, 0.3f).SetEase(Curve::EaseInOut()); }, 0.5f},
  };
  for (const auto& c : cases) {
    Object* o = CreateObject(c.what);
    c.make(o);
    Frames(9);
    EXPECT_NEAR(o->localPosition.y, c.expectedAtHalf, 1e-4f) << c.what;
    Frames(9);
    EXPECT_EQ(o->localPosition.y, 1.0f) << c.what;
  }
}

TEST_F(TweenTest, ScaleInBouncesAndSettlesExactly) {
  Object* log = CreateObject("log");
  log->localScale = {0.2f, 0.2f, 0.2f};
  const float s = 2.5f;
  Scale(log, s, 0.3f).SetEase(Ease::OutBounce);
  std::vector<float> seen;
  for (int i = 0; i < 18; ++i) {
    Frames(1);
    seen.push_back(log->localScale.x);
  }
  // Index 8 is the ninth frame of 18, so half time.
  EXPECT_NEAR(seen[8], 0.2f + (s - 0.2f) * 0.765625f, 1e-4f);
  bool fellBack = false;
  // The first touch comes at 1/2.75 of the time, between frames 6 and 7. Progress is then about
  // 0.94 in frame 7 and 0.83 in frame 8, which is the drop looked for here.
  for (size_t i = 1; i < seen.size(); ++i) fellBack |= seen[i] < seen[i - 1];
  EXPECT_TRUE(fellBack) << "OutBounce falls back after first reaching the end";
  for (float v : seen) EXPECT_LE(v, s + 1e-5f);
  EXPECT_EQ(log->localScale, (Vec3{s, s, s}));
}

struct ShorterWayCase {
  float z, expected;
};

// Joins the engine fixture with gtest's parameter interface, so that each step runs in an engine
// of its own.
class ShorterWayTest : public testing_support::EngineTest, public ::testing::WithParamInterface<ShorterWayCase> {};

TEST_P(ShorterWayTest, TurnsAtMostHalfATurn) {
  EXPECT_EQ(ShorterWay(GetParam().z), GetParam().expected) << "step " << GetParam().z;
}

TEST_P(ShorterWayTest, RotateByEndsAtStartPlusShorterWay) {
  Object* o = CreateObject("o");
  o->localRotation = 30;
  RotateBy(o, ShorterWay(GetParam().z), 0.2f);
  Frames(6);
  const float firstHalf = o->localRotation - 30;
  // The product is positive only if both have the same sign. This catches a turn the wrong way
  // round, which could still end at the same heading.
  EXPECT_GT(firstHalf * GetParam().expected, 0) << "turns toward " << GetParam().expected << ", went " << firstHalf;
  Frames(6);
  // Angles are not wrapped: a step of 180 becomes -180 and ends at -150, not at 210.
  EXPECT_EQ(o->localRotation, 30 + GetParam().expected);
}

// Steps short of half a turn pass unchanged, and others shift by 360, as -185 + 360 = 175. Exactly
// half a turn also flips its sign, so 180 and -180 trade places.
INSTANTIATE_TEST_SUITE_P(Steps, ShorterWayTest,
                         ::testing::Values(ShorterWayCase{-185, 175}, ShorterWayCase{190, -170},
                                           ShorterWayCase{180, -180}, ShorterWayCase{-180, 180},
                                           ShorterWayCase{160, 160}, ShorterWayCase{-150, -150},
                                           ShorterWayCase{175, 175}));

TEST_F(TweenTest, RotateToTakesTheShorterWay) {
  Object* o = CreateObject("o");
  o->localRotation = 10;
  RotateTo(o, 350, 0.1f).SetEase(Ease::Linear);
  Frames(3);
  EXPECT_NEAR(o->localRotation, 0, 1e-3f) << "turns clockwise through 0";
  Frames(3);
  // From 10 to 350 the shorter way is -20, so the stored angle ends at -10, the same heading as
  // 350.
  EXPECT_EQ(o->localRotation, -10.0f);
}

TEST_F(TweenTest, CurveMayOvershootButTheEndIsExact) {
  Object* o = CreateObject("o");
  const Curve overshoot({{0, 0, 0, 0}, {0.75f, 1.2f, 0, 0}, {1, 1, 0, 0}});
  RotateBy(o, 100, 1.2f).SetEase(overshoot);
  Frames(54);  // 0.9 s: three quarters of the turn's time
  // 54 of 72 frames is 0.75 of the time, where the curve has the value 1.2, so the turn stands at
  // 120 of 100 degrees.
  EXPECT_NEAR(o->localRotation, 120, 0.01f);
  Frames(18);
  EXPECT_EQ(o->localRotation, 100.0f);

  Object* p = CreateObject("p");
  LocalMoveX(p, 4, 0.5f).SetEase(Curve({{0, 0, 0, 0}, {1, 0.9f, 0, 0}}));
  Frames(15);
  // Half of the curve's final 0.9 is 0.45, and 0.45 × 4 = 1.8.
  EXPECT_NEAR(p->localPosition.x, 1.8f, 1e-4f);
  Frames(14);
  EXPECT_LT(p->localPosition.x, 3.6f);
  Frames(1);
  EXPECT_EQ(p->localPosition.x, 4.0f) << "a curve ending short still lands on the end value";
}

// Each step starts from its predecessor's OnComplete, the way the log keeps turning.
class Turner : public Component {
 public:
  std::vector<float> steps;
  Curve curve = Curve::EaseInOut();
  int index = 0;
  FrameLog done;
  std::vector<float> angles;
  // Advances the index before using it, so the first turn takes steps[1] and steps[0] follows.
  // `steps` must not be empty, since its size is the divisor. Each completion starts the next
  // turn, so the chain goes on until something outside stops it.
  void ApplyRotation() {
    index = (index + 1) % static_cast<int>(steps.size());
    RotateBy(&gameObject(), ShorterWay(steps[static_cast<size_t>(index)]), 1.2f).SetEase(curve).OnComplete([this] {
      done.frames.push_back(Time::frameCount());
      angles.push_back(gameObject().localRotation);
      ApplyRotation();
    });
  }
};

TEST_F(TweenTest, StepsChainedFromOnCompleteLoseNoTime) {
  Object* log = CreateObject("log");
  auto* turner = log->AddComponent<Turner>();
  turner->steps = {-185, 160};
  turner->ApplyRotation();
  Frames(216);
  // Each turn takes 1.2 s, or 72 frames. A next turn that began one frame late would shift the
  // second entry to 145.
  EXPECT_EQ(turner->done.frames, (std::vector<uint64_t>{72, 144, 216}));
  // The turns are 160, then -185 taken as 175, then 160 again; the sums keep growing past 360.
  EXPECT_EQ(turner->angles, (std::vector<float>{160, 335, 495}));
}

TEST_F(TweenTest, YoyoOnceGoesThereAndBack) {
  Object* log = CreateObject("log");
  log->localPosition = {0.5f, 0.25f, 0};
  int completions = 0;
  LocalMoveY(log, 0.1f, 0.05f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
  std::vector<float> ys;
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    ys.push_back(log->localPosition.y);
  }
  EXPECT_NEAR(ys[2], 0.1f, 1e-5f) << "at the far end after one duration";
  EXPECT_TRUE(ys[0] > ys[1] && ys[1] > ys[2] && ys[2] < ys[3] && ys[3] < ys[4]);
  EXPECT_EQ(log->localPosition, (Vec3{0.5f, 0.25f, 0})) << "back at the start after twice the duration";
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RestartLoopsAndEndlessLoops) {
  Object* o = CreateObject("o");
  LocalMoveX(o, 1, 0.1f).SetEase(Ease::Linear).SetLoops(3);
  Frames(3);
  EXPECT_NEAR(o->localPosition.x, 0.5f, 1e-4f);
  Frames(6);
  // Frame 9 is halfway through the second pass of 6 frames. A pass that added to the one before
  // would stand at 1.5.
  EXPECT_NEAR(o->localPosition.x, 0.5f, 1e-4f) << "second pass starts over";
  Frames(9);
  EXPECT_EQ(o->localPosition.x, 1.0f);
  EXPECT_EQ(eng->tweens().ActiveCount(), 0u);

  Object* spinner = CreateObject("spinner");
  Tween forever = RotateBy(spinner, 90, 0.5f).SetLoops(-1, LoopType::Yoyo);
  // Ten seconds make 20 passes of 0.5 s, enough to show that a count of -1 does not run out and
  // that the angle stays within its two ends.
  Frames(600);
  EXPECT_TRUE(forever.IsActive());
  EXPECT_TRUE(spinner->localRotation >= 0 && spinner->localRotation <= 90) << spinner->localRotation;
  forever.Kill();
  const float stopped = spinner->localRotation;
  Frames(10);
  EXPECT_EQ(spinner->localRotation, stopped);
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenItEnds) {
  Object* o = CreateObject("o");
  FrameLog done;
  LocalMoveX(o, 1, 0.1f).SetEase(Ease::Linear).SetDelay(0.1f).OnComplete(done.Recorder());
  Frames(3);
  EXPECT_EQ(o->localPosition.x, 0.0f);
  o->localPosition.x = 0.5f;
  Frames(6);
  // Frame 9 is halfway through the move: 0.5 + 0.5 × 0.5 = 0.75. A start read when the tween was
  // made would give 0.5.
  EXPECT_NEAR(o->localPosition.x, 0.75f, 1e-4f) << "starts from where the object is after the delay";
  Frames(6);
  EXPECT_EQ(done.frames, (std::vector<uint64_t>{12}));
  EXPECT_EQ(o->localPosition.x, 1.0f);
}

TEST_F(TweenTest, OnUpdateEveryFrameOnCompleteOnce) {
  Object* o = CreateObject("o");
  int updates = 0, completions = 0;
  Scale(o, 3, 0.3f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
  Frames(60);
  // The last frame counts as an update too, and the 42 frames after it add none.
  EXPECT_EQ(updates, 18);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, FloatTweenAndFadeWriteThroughTheSetter) {
  Object* knife = CreateObject("knife");
  auto* alpha = knife->AddComponent<Alpha>();
  Fade(
      knife, [alpha] { return alpha->value; }, [alpha](float a) { alpha->value = a; }, 0, 0.5f)
      .SetEase(Ease::Linear);
  float level = 10;
  // The getter and setter refer to the local `level`, so with no owner to stop it the tween has to
  // end before the test does; it takes 15 frames.
  To(
      nullptr, [&] { return level; }, [&](float v) { level = v; }, 20, 0.25f)
      .SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(alpha->value, 0.5f, 1e-4f);
  EXPECT_EQ(level, 20.0f) << "a tween no object owns runs to its end";
  Frames(15);
  EXPECT_EQ(alpha->value, 0.0f);
}

TEST_F(TweenTest, MoveReachesAWorldPositionUnderAParent) {
  Object* parent = CreateObject("parent");
  parent->localPosition = {2, 1, 0};
  parent->localRotation = 90;
  Object* coin = CreateObject("coin", parent);
  Move(coin, {-3, 4, 0}, 0.2f).SetEase(Ease::InCubic);
  Frames(12);
  // The parent is turned by 90 degrees and offset by (2, 1), so the coin has to end at local (3,
  // 5, 0). Writing the target as a local position would miss it.
  EXPECT_TRUE(Near(coin->position(), {-3, 4, 0}));
}

}  // namespace
