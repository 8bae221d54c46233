#include <gtest/gtest.h>

#include "engine/render/ThreadChoice.h"

using engine::ThreadChoice;

namespace {

struct Machine {
  int free;
  double manyMs, oneMs;  // what a frame takes on the free threads and on one
};

// Frames drawn on one thread among `frames`, each timed as `machine` draws it.
int FramesOnOne(ThreadChoice& choice, const Machine& machine, int frames) {
  int one = 0;
  for (int i = 0; i < frames; ++i) {
    const int threads = choice.Next(machine.free);
    EXPECT_TRUE(threads == 1 || threads == machine.free) << "got " << threads;
    one += threads == 1;
    choice.Took(threads, threads > 1 ? machine.manyMs : machine.oneMs);
  }
  return one;
}

TEST(ThreadChoiceTest, DrawsOnWhicheverKindOfFrameCameOutFaster) {
  struct Case {
    const char* what;
    Machine machine;
    int fewestOnOne, mostOnOne;  // of 64 frames
  };
  constexpr int kTries = 64 / ThreadChoice::kTryEvery;
  const Case cases[] = {
      {"threads help", {6, 1.0, 2.0}, 2, kTries + 1},
      {"threads lose their cores", {6, 2.4, 2.0}, 64 - kTries - 1, 62},
      {"a tie goes to one thread", {6, 2.0, 2.0}, 64 - kTries - 1, 62},
      {"a gain within the noise goes to one thread", {6, 1.9, 2.0}, 64 - kTries - 1, 62},
      {"a clear gain goes to the threads", {6, 1.7, 2.0}, 2, kTries + 1},
      {"no free core", {1, 1.0, 2.0}, 64, 64},
  };
  for (const Case& c : cases) {
    ThreadChoice choice;
    const int one = FramesOnOne(choice, c.machine, 64);
    EXPECT_GE(one, c.fewestOnOne) << c.what << ", frames on one thread: " << one;
    EXPECT_LE(one, c.mostOnOne) << c.what << ", frames on one thread: " << one;
  }
}

// Before anything is timed the caller draws alone: on a loaded machine threads that cannot get
// their cores would make the very first frame the slowest.
TEST(ThreadChoiceTest, StartsOnOneThread) {
  ThreadChoice choice;
  EXPECT_EQ(choice.Next(6), 1) << "the first frame";
  choice.Took(1, 2.0);
  EXPECT_EQ(choice.Next(6), 6) << "the second frame tries the free threads";
}

// A try of the slower kind costs its frame: while tries keep losing they come ever less often.
TEST(ThreadChoiceTest, TriesThatKeepLosingComeRarely) {
  ThreadChoice choice;
  const int onMany = 1024 - FramesOnOne(choice, {6, 3.0, 1.0}, 1024);
  EXPECT_GE(onMany, 4) << "the other kind is still tried";
  EXPECT_LE(onMany, 16) << "a try every " << ThreadChoice::kTryEvery << " frames would be " << 1024 / 8;
}

TEST(ThreadChoiceTest, FollowsTheMachine) {
  ThreadChoice choice;
  FramesOnOne(choice, {6, 1.0, 2.0}, 64);
  // Other programs take the cores: frames on six threads now take three times as long.
  FramesOnOne(choice, {6, 3.0, 2.0}, 3 * ThreadChoice::kTryEvery);
  EXPECT_GE(FramesOnOne(choice, {6, 3.0, 2.0}, 64), 64 - 64 / ThreadChoice::kTryEvery - 1)
      << "within a few frames the choice has moved to one thread";
  FramesOnOne(choice, {6, 3.0, 2.0}, 1024);  // the tries have grown rare
  // The cores come back: one try that wins brings the next ones soon.
  FramesOnOne(choice, {6, 1.0, 2.0}, ThreadChoice::kMostBetweenTries + 4 * ThreadChoice::kTryEvery);
  EXPECT_LE(FramesOnOne(choice, {6, 1.0, 2.0}, 64), 64 / ThreadChoice::kTryEvery + 1)
      << "back on the free threads within one long wait and a few tries";
}

}  // namespace
