/*
 * Checks that a BackgroundTask's owner waits for its work, whether by Join, by assigning a new
 * task over it or by destroying it, and that moving passes the work on. Detached work has no owner
 * to wait, so it hands its result to the main thread's queue, where it stays until Drain.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/platform/BackgroundTask.h"

namespace engine {
namespace {

TEST(BackgroundTaskTest, JoinReturnsOnlyAfterTheWorkHasRun) {
  std::atomic<bool> done{false};
  BackgroundTask task([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    done = true;
  });
  EXPECT_TRUE(task.Joinable());
  task.Join();
  EXPECT_TRUE(done);
  EXPECT_FALSE(task.Joinable());
  task.Join();  // a second join is harmless
}

TEST(BackgroundTaskTest, ReplacingOrDestroyingATaskWaitsForItsWork) {
  std::atomic<int> finished{0};
  auto slow = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++finished;
  };
  {
    BackgroundTask task(slow);
    task = BackgroundTask(slow);  // the first is joined before it is replaced
    // At least 1, not exactly 1: the second task is already running and may have finished too.
    EXPECT_GE(finished.load(), 1);
    BackgroundTask moved(std::move(task));
    EXPECT_FALSE(task.Joinable());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_TRUE(moved.Joinable());
  }
  EXPECT_EQ(finished.load(), 2);
}

TEST(BackgroundTaskTest, StepwiseWorkTakesEveryStepBeforeJoinReturns) {
  std::atomic<int> steps{0};
  // The step is called again while it returns true: counts 1 to 4 continue, 5 ends it.
  BackgroundTask task = BackgroundTask::Stepwise([&] { return ++steps < 5; });
  task.Join();
  EXPECT_EQ(steps.load(), 5);
  EXPECT_FALSE(task.Joinable());
}

TEST(BackgroundTaskTest, DetachedWorkReachesTheMainThreadThroughItsQueue) {
  Runtime runtime;  // the queue belongs to the running engine
  std::atomic<bool> posted{false};
  BackgroundTask::Detach([&] { MainThread::Post([&] { posted = true; }); });
  // Detached work cannot be joined, so the test polls the queue and gives up after about a second.
  for (int i = 0; i < 500 && MainThread::PendingCount() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(posted);  // posted, not yet run
  MainThread::Drain();
  EXPECT_TRUE(posted);
}

}  // namespace
}  // namespace engine
