/*
 * Calls the log generators many times at chosen stages and checks the results against sets and
 * ranges, because knife counts, layouts and skins vary at random. The stage number is the shared
 * input and is set before each call. Boss logs are read as returned templates, while ordinary logs
 * are spawned, read through the manager's current log and destroyed before the next round.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/level/AnimationHolder.h"
#include "game/level/Circle.h"
#include "game/run/GamePlayManager.h"
#include "tests/support/GameFixture.h"

using game::GameManager;
using game::GamePlayManager;

namespace {

class LogGeneratorTest : public testing_support::GameSceneTest {
 protected:
  GamePlayManager& gm() { return *GamePlayManager::instance; }
  // A variation counts as light when some light curve has the same number of keys and the same
  // value at 0.37. One without a curve is not light.
  bool IsLight(const game::RotationVariation& v) {
    for (auto& c : game::AnimationHolder::instance->LightCurves)
      if (v.curve && c.keys().size() == v.curve->keys().size() && c.Evaluate(0.37f) == v.curve->Evaluate(0.37f))
        return true;
    return false;
  }
};

TEST_F(LogGeneratorTest, BossLogsFollowTheStageTable) {
  StartGame();
  struct Case {
    int stage;
    std::set<int> knives, obstacles;
    // One flag per rotation step, and the length is checked too: stage 15 expects four steps, of
    // which the third is not light.
    std::vector<bool> light;
  };
  const Case cases[] = {
      {5, {7, 8, 9}, {1, 2}, {true, true}},
      {10, {8}, {3, 4}, {true, true, true}},
      {15, {8}, {3, 4}, {true, true, false, true}},
      {20, {7, 8, 9}, {3, 4, 5}, {true, true, false, true}},
  };
  for (const Case& c : cases) {
    GameManager::Stage(c.stage);
    for (int i = 0; i < 40; ++i) {
      // The remainder cycles through the bosses and keeps the index in range; with 4 of them, each
      // gets 10 of the 40 rounds. There must be at least one, or this divides by zero.
      game::LogTemplate* t = gm().BossCircleGenerator(i % static_cast<int>(gm().BossPrefabs.size()));
      ASSERT_EQ(t->RandomLevels.size(), 1u);
      const auto& layout = t->RandomLevels.front();
      EXPECT_TRUE(c.knives.count(t->totalKnife)) << "stage " << c.stage << " asks for " << t->totalKnife;
      EXPECT_TRUE(c.obstacles.count(static_cast<int>(layout.KnifeAngles.size())))
          << "stage " << c.stage << " carries " << layout.KnifeAngles.size();
      EXPECT_LE(layout.AppleAngles.size(), 7u);
      EXPECT_FLOAT_EQ(layout.applePosibility, 1.0f);
      ASSERT_EQ(t->RandomRotation.size(), c.light.size()) << "stage " << c.stage;
      for (size_t k = 0; k < c.light.size(); ++k) {
        EXPECT_EQ(IsLight(t->RandomRotation[k]), c.light[k]) << "stage " << c.stage << " step " << k;
        const float time = t->RandomRotation[k].time;
        EXPECT_TRUE(time >= 0.99f && time <= 1.41f) << time;
      }
    }
  }
}

TEST_F(LogGeneratorTest, LateStagesNeverPickTheLastTemplateNorEarlyOnes) {
  StartGame();
  const std::string last = gm().circlePrefabs.back()->name;
  std::set<std::string> early;
  // Indexes 0 to 10 are the templates of stages 1 to 11. They are matched by name, so the names
  // have to be distinct.
  for (int k = 0; k < 11; ++k) early.insert(gm().circlePrefabs[static_cast<size_t>(k)]->name);
  for (int i = 0; i < 200; ++i) {
    // Gives stages 51 to 54 and stops short of 55, since multiples of five are boss stages.
    GameManager::Stage(51 + (i % 4));
    gm().spawnCircle();
    const std::string name = gm().currentCircle->gameObject().name;
    EXPECT_NE(name, last);
    EXPECT_FALSE(early.count(name)) << name;
    // Removed at once, so logs do not pile up over the rounds.
    engine::DestroyImmediate(&gm().currentCircle->gameObject());
  }
}

TEST_F(LogGeneratorTest, OrdinaryStagesUseTheirTemplateWithARandomSkin) {
  StartGame();
  std::set<std::string> skins;
  for (int i = 0; i < 60; ++i) {
    GameManager::Stage(1);
    gm().spawnCircle();
    EXPECT_EQ(gm().currentCircle->gameObject().name, gm().circlePrefabs[0]->name);
    skins.insert(gm().currentCircle->woodSprite);
    engine::DestroyImmediate(&gm().currentCircle->gameObject());
  }
  // With seven equally likely skins, a given one is missed in all 60 rounds about once in 10,000
  // runs.
  EXPECT_EQ(skins.size(), 7u);
  GameManager::Stage(49);
  gm().spawnCircle();
  EXPECT_EQ(gm().currentCircle->gameObject().name, gm().circlePrefabs[48]->name);
}

TEST_F(LogGeneratorTest, LogScalesInWithABounceToItsScreenWidth) {
  StartGame();
  engine::Object& log = gm().currentCircle->gameObject();
  // The tolerance allows for the growth having already begun.
  EXPECT_NEAR(log.localScale.x, 0.2f, 0.05f);
  Seconds(0.35);
  // The log turns, so its picture's width comes from its scale rather than its bounds.
  const float width = log.lossyScale().x * log.GetComponent<engine::SpriteRenderer>()->size().x;
  EXPECT_NEAR(width, GameManager::ScreenWidth() * gm().circleWidthByScreen, 1e-3);
}

#ifndef NDEBUG
// A boss number outside the bosses is a caller bug: a debug build stops on it.
TEST_F(LogGeneratorTest, ABossNumberOutsideTheBossesStopsADebugBuild) {
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  StartGame();
  const int bosses = static_cast<int>(gm().BossPrefabs.size());
  // Tries the values just outside the valid range of 0 to bosses - 1. EXPECT_DEATH makes the call
  // in a child process, so the abort does not end the test run.
  for (int b : {-1, bosses})
    EXPECT_DEATH((void)gm().BossCircleGenerator(b), "bossNumber is outside BossPrefabs") << "boss " << b;
}
#endif

}  // namespace
