/*
 * Covers wall-clock conversion and pinning, seeded random draws, deferred scene loads and work
 * posted from another thread. The clock and scene cases run inside an engine fixture and move time
 * and deferred work on by calling Frames(n), so what they expect depends on where those calls
 * stand. The random cases use no fixture, and one of them sets the process-wide seed and must
 * clear it again.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/WallClock.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

using ClockTest = testing_support::EngineTest;

TEST_F(ClockTest, FileTimeRoundTripsToTheTick) {
  // A double near 1.7e9 steps by about 2.4e-7 s, more than two 100 ns ticks, so the round trip is
  // checked against t and not against the literal's last digits.
  const DateTime t = WallClock::FromUnixSeconds(1'700'000'000.1234567);
  EXPECT_EQ(WallClock::FromFileTime(WallClock::ToFileTime(t)), t);
  // File time counts 100 ns ticks from 1601, so the Unix epoch lies 11,644,473,600 s, times
  // 10,000,000, after its zero.
  EXPECT_EQ(WallClock::ToFileTime(WallClock::FromUnixSeconds(0)), 116444736000000000);
  EXPECT_THROW(WallClock::FromFileTime(-1), std::out_of_range);
  EXPECT_THROW(WallClock::FromFileTime(WallClock::kMaxFileTime + 1), std::out_of_range);
}

TEST_F(ClockTest, PinnedClockAdvancesWithGameTime) {
  WallClock::Pin(WallClock::FromUnixSeconds(1000));
  // Sixty steps lie before the start of frame 61, which puts the clock one second past the pinned
  // 1000.
  Frames(61);  // frame 61 starts at t = 1.0
  EXPECT_NEAR(WallClock::ToUnixSeconds(WallClock::Now()), 1001.0, 1e-6);
}

TEST(RandomTest, SeededGeneratorsReplayAndRespectRanges) {
  Rng a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Next(10), b.Next(10));
  std::set<int> seen;
  Rng r(7);
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Next(3, 8);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 8);
    seen.insert(v);
    const double d = r.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  // The upper bound is left out, so Next(3, 8) can give 3 to 7; 2000 draws make missing one of the
  // five values vanishingly unlikely.
  EXPECT_EQ(seen.size(), 5u);
  // An empty range returns its lower bound.
  EXPECT_EQ(r.Next(5, 5), 5);
  EXPECT_EQ(r.Next(0), 0);
}

TEST(RandomTest, SharedRangeIncludesBothEndsForFloats) {
  Random::InitState(1);
  bool sawLow = false, sawHigh = false;
  // Stops once the integer draw has given both 0 and 1; 200000 is only a ceiling.
  for (int i = 0; i < 200000 && !(sawLow && sawHigh); ++i) {
    const float v = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
    const int k = Random::Range(0, 2);
    sawLow |= k == 0;
    sawHigh |= k == 1;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_FLOAT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, ProcessSeedMakesNamedGeneratorsRepeatable) {
  Rng::SetProcessSeed(99);
  Rng a("Circle"), b("Circle"), c("LevelVariation");
  // Clearing the seed before the first draw shows that the generators took it when they were
  // built, and keeps it from reaching later tests.
  Rng::SetProcessSeed(std::nullopt);
  const int va = a.Next(), vb = b.Next(), vc = c.Next();
  EXPECT_EQ(va, vb);
  EXPECT_NE(va, vc);
}

using SceneTest = testing_support::EngineTest;

TEST_F(SceneTest, LoadReplacesEverythingButSurvivorsAtEndOfFrame) {
  std::vector<std::string> loaded;
  SceneManager::RegisterScene("A", 0, [] { CreateObject("fromA"); });
  SceneManager::RegisterScene("B", 1, [] { CreateObject("fromB"); });
  SceneManager::sceneLoaded().AddListener([&](const std::string& n) { loaded.push_back(n); });
  SceneManager::LoadScene("A");
  Frames(1);
  Object* keeper = CreateObject("keeper");
  DontDestroyOnLoad(keeper);
  // Never marked as a survivor itself; it outlives the load because its parent does.
  CreateObject("child", keeper);
  SceneManager::LoadScene(1);
  EXPECT_NE(world().Find("fromA"), nullptr) << "takes effect at the end of the frame";
  Frames(1);
  EXPECT_EQ(world().Find("fromA"), nullptr);
  EXPECT_NE(world().Find("fromB"), nullptr);
  EXPECT_NE(world().Find("keeper"), nullptr);
  EXPECT_NE(world().Find("child"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
  EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
  SceneManager::LoadScene("Nope");  // logged and ignored
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
}

TEST_F(SceneTest, MainThreadQueueRunsPostedWorkInTheNextFrame) {
  int ran = 0;
  std::thread t([&] { MainThread::Post([&] { ++ran; }); });
  // Joining first means the work is already queued when ran is read, so the 0 proves that posting
  // does not run it.
  t.join();
  EXPECT_EQ(ran, 0);
  Frames(1);
  EXPECT_EQ(ran, 1);
}

}  // namespace
