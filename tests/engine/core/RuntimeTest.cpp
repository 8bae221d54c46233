// Each engine owns the state its front doors reach; nothing of one engine leaks into the next.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

TEST(RuntimeTest, AnEngineTakesItsStateWithItAndTheNextStartsFresh) {
  int staleRan = 0;
  {
    Engine first;
    EXPECT_EQ(Runtime::Current(), &first.runtime());
    EXPECT_EQ(Physics2D::Current(), &first.physics());
    EXPECT_EQ(Graphics::Current(), &first.graphics());
    SceneManager::RegisterScene("A", 0, [] { CreateObject("camera")->AddComponent<Camera>(); });
    SceneManager::LoadScene("A");
    for (int i = 0; i < 3; ++i) first.Frame();
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Time::frameCount(), 3u);
    MainThread::Post([&] { ++staleRan; });  // never drained by this engine
  }
  EXPECT_EQ(Runtime::Current(), nullptr);
  EXPECT_EQ(Physics2D::Current(), nullptr);
  EXPECT_EQ(TweenManager::Current(), nullptr);
  EXPECT_EQ(InputSystem::Current(), nullptr);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Time::frameCount(), 0u);
  EXPECT_FALSE(SceneManager::HasScene("A"));
  MainThread::Post([&] { ++staleRan; });  // no engine: nowhere to run, dropped
  EXPECT_EQ(MainThread::PendingCount(), 0u);

  Engine second;
  EXPECT_EQ(Time::frameCount(), 0u);
  EXPECT_FALSE(SceneManager::HasScene("A"));
  EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), -1);
  EXPECT_EQ(Camera::main(), nullptr);
  second.Frame();
  EXPECT_EQ(staleRan, 0) << "work posted for an earlier engine never runs in a later one";
  EXPECT_EQ(second.world().ObjectCount(), 0u);
}

// Each engine starts the shared source afresh from the process seed, so a seeded run replays
// whatever ran in the process before it.
TEST(RuntimeTest, EachEngineStartsTheSharedRandomSourceFromTheSeed) {
  Rng::SetProcessSeed(77);
  std::vector<int> draws[2];
  for (auto& d : draws) {
    Engine engine;
    for (int i = 0; i < 8; ++i) d.push_back(Random::Range(0, 1000));
  }
  Rng::SetProcessSeed(std::nullopt);
  EXPECT_EQ(draws[0], draws[1]);
}

TEST(RuntimeTest, TheFrontDoorsDegradeWithNoEngine) {
  EXPECT_EQ(Time::timeAsDouble(), 0);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "");
  SceneManager::LoadScene("Anything");  // logged, nothing to load
  EXPECT_FALSE(SceneManager::ApplyPendingLoad());
  EXPECT_EQ(MainThread::Drain(), 0u);
}

#ifndef NDEBUG
TEST(RuntimeDeathTest, ObjectsNeedARunningEngine) {
  EXPECT_DEATH(CreateObject("orphan"), "no engine running");
  EXPECT_DEATH(SceneManager::RegisterScene("A", 0, [] {}), "no engine running");
}

TEST(RuntimeDeathTest, OnlyOneEngineAtATime) {
  Runtime first;
  EXPECT_DEATH(Runtime second, "only one engine at a time");
}
#endif

}  // namespace
}  // namespace engine
