/*
 * Checks what a log places on its rim, how it turns, and whether its predicted angle comes true.
 * MakeLog builds a log from a real template with the layout and rotation steps swapped for the
 * test's own. Placement of keys and extra lives is random, so those tests build hundreds of logs
 * and compare the average with the expected chance. The rotation tests advance simulated time and
 * compare angles modulo 360.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/Curve.h"
#include "game/core/GameManager.h"
#include "game/core/GameStringConstants.h"
#include "game/level/Circle.h"
#include "game/run/GamePlayManager.h"
#include "game/scenes/GameTemplates.h"
#include "tests/support/GameFixture.h"

using game::Circle;
using game::GameManager;

namespace {

class CircleTest : public testing_support::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartGame();
    // The game's own log goes, so the test's logs are the ones left to look at.
    engine::DestroyImmediate(&game::GamePlayManager::instance->currentCircle->gameObject());
  }
  // A log from a template with one layout, started on the next frame.
  Circle& MakeLog(game::LevelVariation layout, std::vector<game::RotationVariation> steps = {}) {
    // Works on a copy, so the shared template keeps its layouts for the other tests.
    tmpl = std::make_unique<game::LogTemplate>(*game::GameTemplates::Get().logs.front());
    tmpl->RandomLevels = {std::move(layout)};
    tmpl->RandomRotation = std::move(steps);
    // The builder below reads the template through this pointer. The member tmpl keeps it alive
    // until the next MakeLog call replaces it.
    game::LogTemplate* raw = tmpl.get();
    const engine::Prefab base = raw->prefab;
    engine::Object* o = engine::Instantiate(engine::Prefab("TestLog", [raw, base](engine::Object& obj) {
      // The base has to build first, because it adds the Circle. The overrides then land before
      // the first frame, in time for the log's start.
      base.Build(obj);
      auto* c = obj.GetComponent<Circle>();
      c->RandomLevels = raw->RandomLevels;
      c->RandomRotation = raw->RandomRotation;
    }));
    Frames(1);
    return *o->GetComponent<Circle>();
  }
  // Looks at direct children only, not at anything nested deeper.
  int CountTag(Circle& c, const char* tag) {
    int n = 0;
    for (auto* child : c.gameObject().children()) n += child->tag == tag;
    return n;
  }
  // Average number of rim objects with `tag` over many fresh logs.
  double Rate(const char* tag, int logs = 600) {
    int found = 0;
    for (int i = 0; i < logs; ++i) {
      Circle& c = MakeLog({});
      found += CountTag(c, tag);
      // Removed at once, so hundreds of logs do not pile up in the world.
      engine::DestroyImmediate(&c.gameObject());
    }
    return static_cast<double>(found) / logs;
  }
  std::unique_ptr<game::LogTemplate> tmpl;
};

TEST_F(CircleTest, AppleChanceAndSlotsRunningOut) {
  game::LevelVariation all;
  all.applePosibility = 1.0f;
  // Seven apples and five knives use up the slots on the rim. The angles are all 0 because only
  // the number of entries matters here.
  all.AppleAngles.assign(7, 0);
  all.KnifeAngles.assign(5, 0);
  // No keys held and lives switched on would normally allow both extras, so it is the lack of
  // slots that keeps them out.
  GameManager::Keys(0);
  game::GameStringConstants::isLivesEnabled = true;
  Circle& full = MakeLog(all);
  EXPECT_EQ(CountTag(full, "Apple"), 7);
  EXPECT_EQ(CountTag(full, "Knife"), 5);
  EXPECT_EQ(CountTag(full, "Key") + CountTag(full, "AdditionalLife"), 0) << "no slot is left";

  game::LevelVariation none;
  none.applePosibility = 0;
  none.AppleAngles.assign(3, 0);
  EXPECT_EQ(CountTag(MakeLog(none), "Apple"), 0);
}

TEST_F(CircleTest, KeyChanceDependsOnKeysHeld) {
  const struct {
    int keys;
    double rate;
  } cases[] = {{0, 0.3}, {1, 0.3}, {2, 0.15}, {3, 0.0}};
  for (auto c : cases) {
    GameManager::Keys(c.keys);
    // Over 600 logs a chance of 0.3 has a standard deviation of about 0.019. The margin of 0.06
    // allows three of these and still tells 0.3 from 0.15.
    EXPECT_NEAR(Rate("Key"), c.rate, 0.06) << "keys held " << c.keys;
  }
}

TEST_F(CircleTest, ExtraLifeChanceDependsOnLivesHeld) {
  game::GameStringConstants::isLivesEnabled = true;
  const struct {
    // Each life held takes 0.2 off the chance, from 0.6 with none down to 0 with three.
    int lives;
    double rate;
  } cases[] = {{0, 0.6}, {1, 0.4}, {2, 0.2}, {3, 0.0}};
  for (auto c : cases) {
    GameManager::Lives(c.lives);
    EXPECT_NEAR(Rate("AdditionalLife"), c.rate, 0.06) << "lives held " << c.lives;
  }
  game::GameStringConstants::isLivesEnabled = false;
  // No lives held gives the highest chance, 0.6, so a rate of exactly 0 over 100 logs must come
  // from the switch.
  GameManager::Lives(0);
  EXPECT_EQ(Rate("AdditionalLife", 100), 0.0);
}

TEST_F(CircleTest, RotationStepsTakeTheShorterWayInOrder) {
  // -185 is the same direction as -185 + 360 = 175, and 175 is the shorter way round.
  game::RotationVariation a{1.2f, -185, engine::Curve::Linear()};
  game::RotationVariation b{1.2f, 160, engine::Curve::Linear()};
  Circle& log = MakeLog({}, {a, b});
  // Index 1 first (+160), then index 0 (-185 turns +175), then +160 again.
  auto angleAfter = [&](double seconds) {
    Seconds(seconds);
    return engine::Repeat360(log.gameObject().localRotation);
  };
  EXPECT_NEAR(angleAfter(1.2), 160, 0.01);
  // Half of the 1.2 s step covers half of its 175 degrees, which is 87.5.
  EXPECT_NEAR(angleAfter(0.6), engine::Repeat360(160 + 87.5f), 0.01) << "half way through a linear step";
  EXPECT_NEAR(angleAfter(0.6), engine::Repeat360(160 + 175), 0.01);
  // 160 + 175 + 160 = 495, which wraps to 135: after the last step in the order the first one
  // comes round again.
  EXPECT_NEAR(angleAfter(1.2), engine::Repeat360(160 + 175 + 160), 0.01);
}

TEST_F(CircleTest, RimGeometry) {
  Circle& log = MakeLog({});
  // Made a child of the log, so its local position is measured from the log's centre.
  engine::Object* o = engine::CreateObject("probe", &log.gameObject());
  const float r = log.Radius();
  // The arguments after the object are the angle on the rim, the distance outside it, and an extra
  // turn that suits the item: 90 for a knife, -90 for an apple.
  Circle::setPosInCircle(log, *o, 90, 0.12f, 90);
  EXPECT_NEAR(o->localPosition.x, 0, 1e-5);
  EXPECT_NEAR(o->localPosition.y, -(r + 0.12f), 1e-5) << "90 degrees is below the centre";
  EXPECT_NEAR(o->localRotation, 0, 1e-5) << "an obstacle knife below stands upright";
  Circle::setPosInCircle(log, *o, 270, 0.25f, -90);
  EXPECT_NEAR(o->localPosition.y, r + 0.25f, 1e-5);
  EXPECT_NEAR(engine::Repeat360(o->localRotation), 0, 1e-4) << "an apple on top sits upright";
}

#ifndef NDEBUG
// A layout index outside the log's layouts is a caller bug: a debug build stops on it.
TEST_F(CircleTest, ALayoutIndexOutsideTheLayoutsStopsADebugBuild) {
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  Circle& log = MakeLog({});
  ASSERT_NE(log.Layout(), nullptr);
  // MakeLog gives the log a single layout, so 0 is the only valid index and these are its nearest
  // neighbours on either side.
  for (int index : {-1, 1}) {
    log.currentLevelndex = index;
    // In the threadsafe style the child process runs the test again from its start up to this
    // statement, so the setup above is repeated for each index.
    EXPECT_DEATH((void)log.Layout(), "currentLevelndex is outside RandomLevels") << "index " << index;
  }
}
#endif

}  // namespace

namespace {

TEST_F(CircleTest, PredictedAngleMatchesTheTurnAcrossSteps) {
  for (int k : {0, 16, 30, 45}) {
    Circle& log = MakeLog({}, game::GameTemplates::Get().logs[static_cast<size_t>(k)]->RandomRotation);
    float worst = 0;
    // 120 rounds of 0.1 s follow the log for 12 s, so predictions also fall across the change from
    // one step to the next.
    for (int i = 0; i < 120; ++i) {
      // Has to be read before time moves on, since it looks ahead from the current state.
      const float predicted = log.PredictAngle(0.1f);
      Seconds(0.1);
      const float actual = engine::Repeat360(log.gameObject().localRotation);
      float d = std::fabs(engine::Repeat360(predicted - actual));
      // Takes the shorter way round: 359.8 against 0.1 gives d = 359.7, which counts as 0.3
      // degrees and not as almost a full turn.
      worst = std::max(worst, std::min(d, 360 - d));
    }
    EXPECT_LT(worst, 0.5f) << "template " << k << ": 0.1 s ahead is off by up to " << worst << " degrees";
    engine::DestroyImmediate(&log.gameObject());
  }
}

}  // namespace
