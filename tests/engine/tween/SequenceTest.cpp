/*
 * Checks how a sequence lays tweens, pauses and callbacks on one timeline and plays them at 60
 * fps. Each test builds a sequence by chained calls, steps frames, and compares logged frame
 * numbers, callback order or object positions with values worked out from the durations. The
 * sequence starts playing on the frame after it is built, and its shape is fixed from then on.
 * Later tests stop it from outside, from its own callbacks, or by destroying the object it belongs
 * to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace engine;
using testing_support::FrameLog;
using testing_support::Near;

namespace {

using SequenceTest = testing_support::EngineTest;

TEST_F(SequenceTest, IntervalsAndCallbacksFireOnTheirFrames) {
  Frames(10);
  Object* panel = CreateObject("panel");
  FrameLog first, second, third, done;
  MakeSequence(panel)
      .AppendCallback(first.Recorder())
      .AppendInterval(0.5f)
      .AppendCallback(second.Recorder())
      .AppendInterval(0.25f)
      .AppendCallback(third.Recorder())
      .OnComplete(done.Recorder());
  Frames(60);
  // A callback at time zero waits for the next frame instead of running while the chain is built.
  EXPECT_EQ(first.frames, (std::vector<uint64_t>{11}));
  EXPECT_EQ(second.frames, (std::vector<uint64_t>{40})) << "0.5 s after frame 10";
  EXPECT_EQ(third.frames, (std::vector<uint64_t>{55}));
  // The last callback sits at the very end of the timeline, 0.75 s or 45 frames after frame 10, so
  // OnComplete shares its frame.
  EXPECT_EQ(done.frames, (std::vector<uint64_t>{55}));
}

TEST_F(SequenceTest, CallbacksAtTheSameTimeRunInOrderThenOnComplete) {
  Object* o = CreateObject("o");
  std::vector<std::string> order;
  MakeSequence(o)
      .AppendInterval(0.1f)
      .AppendCallback([&] { order.push_back("a"); })
      .InsertCallback(0.1f, [&] { order.push_back("b"); })
      .InsertCallback(0.05f, [&] { order.push_back("early"); })
      .OnComplete([&] { order.push_back("done"); });
  Frames(10);
  EXPECT_EQ(order, (std::vector<std::string>{"early", "a", "b", "done"}));
}

TEST_F(SequenceTest, AppendJoinAndInsertPlaceTweensOnTheTimeline) {
  Object* o = CreateObject("o");
  Object* marker = CreateObject("marker");
  FrameLog done;
  // The moves in y fill 0 to 0.5 s and 0.5 to 1 s. The joined move in x starts with the first of
  // them, and the scaling runs from 0.6 to 0.7 s without lengthening the whole, so the end comes
  // at frame 60.
  MakeSequence(o)
      .Append(LocalMoveY(o, 1, 0.5f).SetEase(Ease::Linear))
      .Join(LocalMoveX(o, 2, 0.25f).SetEase(Ease::Linear))
      .Append(LocalMoveY(o, 0, 0.5f).SetEase(Ease::Linear))
      .Insert(0.6f, Scale(marker, 3, 0.1f))
      .OnComplete(done.Recorder());
  Frames(15);
  EXPECT_TRUE(Near(o->localPosition, {2, 0.5f, 0})) << "the joined tween runs beside the first";
  Frames(20);
  EXPECT_EQ(marker->localScale, Vec3::One()) << "the inserted tween waits for 0.6 s";
  Frames(10);
  // At 0.75 s the second move is halfway from 1 to 0. Had its start been read when the chain was
  // built, with y still 0, it would give 0 here.
  EXPECT_NEAR(o->localPosition.y, 0.5f, 1e-4f) << "the second move starts from where the first ended";
  EXPECT_EQ(marker->localScale, (Vec3{3, 3, 3}));
  Frames(15);
  EXPECT_EQ(done.frames, (std::vector<uint64_t>{60}));
  EXPECT_EQ(o->localPosition, (Vec3{2, 0, 0}));
  EXPECT_EQ(eng->tweens().ActiveCount(), 0u);
}

TEST_F(SequenceTest, KillStopsItsTweensAndCompleteRunsTheRestInOrder) {
  Object* o = CreateObject("o");
  std::vector<std::string> order;
  Sequence dropped = MakeSequence(o).Append(LocalMoveX(o, 1, 1)).AppendCallback([&] { order.push_back("x"); });
  Frames(10);
  dropped.Kill();
  const float x = o->localPosition.x;
  Frames(70);
  EXPECT_EQ(o->localPosition.x, x);
  EXPECT_TRUE(order.empty());

  Sequence completed = MakeSequence(o)
                           .AppendCallback([&] { order.push_back("a"); })
                           .Append(LocalMoveY(o, 2, 1).OnComplete([&] { order.push_back("move"); }))
                           .AppendCallback([&] { order.push_back("b"); })
                           .OnComplete([&] { order.push_back("done"); });
  Frames(3);
  // "a" ran in the first frame, so completing has to run only what is left: the move jumps to its
  // end value, then its own OnComplete, "b" and the sequence's OnComplete follow.
  completed.Kill(true);
  EXPECT_EQ(o->localPosition.y, 2.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "move", "b", "done"}));
  EXPECT_FALSE(completed.IsActive());
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequenceOrDestroyItsTarget) {
  Object* a = CreateObject("a");
  Object* b = CreateObject("b");
  std::vector<std::string> order;
  // Declared ahead of the chain because the callback captures it by reference; it is assigned by
  // the time a frame runs the callback.
  Sequence self;
  self = MakeSequence(a)
             .AppendCallback([&] {
               order.push_back("a1");
               self.Kill();
             })
             .AppendCallback([&] { order.push_back("a2"); })
             .OnComplete([&] { order.push_back("a done"); });
  MakeSequence(b)
      .Append(LocalMoveX(b, 1, 0.1f))
      .AppendCallback([&] {
        order.push_back("b1");
        DestroyImmediate(b);
      })
      .AppendCallback([&] { order.push_back("b2"); })
      .OnComplete([&] { order.push_back("b done"); });
  Frames(30);
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "b1"}));
  EXPECT_EQ(eng->tweens().ActiveCount(), 0u);
}

TEST_F(SequenceTest, KillTweensOnAnotherObjectStopsItsPartOnly) {
  Object* owner = CreateObject("owner");
  Object* icon = CreateObject("icon");
  FrameLog done;
  MakeSequence(owner).Append(LocalMoveX(icon, 1, 0.5f)).Join(LocalMoveX(owner, 1, 0.5f)).OnComplete(done.Recorder());
  Frames(5);
  // The match is on the tween's own target, not on the sequence's owner, so one tween stops while
  // the sequence keeps its full 0.5 s and completes in frame 30.
  EXPECT_EQ(KillTweens(icon), 1);
  const float iconX = icon->localPosition.x;
  Frames(30);
  EXPECT_EQ(icon->localPosition.x, iconX);
  EXPECT_EQ(owner->localPosition.x, 1.0f);
  EXPECT_EQ(done.frames, (std::vector<uint64_t>{30}));
}

TEST_F(SequenceTest, IsFixedOnceItPlays) {
  Object* o = CreateObject("o");
  FrameLog done;
  Sequence s = MakeSequence(o).AppendInterval(0.1f).OnComplete(done.Recorder());
  Tween loose = LocalMoveX(o, 1, 0.1f);
  Frames(1);
  s.AppendInterval(1).Append(LocalMoveY(o, 1, 1)).AppendCallback([] { FAIL() << "added after start"; });
  // The loose tween has already run for a frame, so it is not taken into the new sequence and
  // still reaches 1.
  MakeSequence(o).Append(loose);
  Frames(60);
  EXPECT_EQ(done.frames, (std::vector<uint64_t>{6}));
  EXPECT_EQ(o->localPosition.x, 1.0f) << "a tween already playing stays on its own";
}

}  // namespace
