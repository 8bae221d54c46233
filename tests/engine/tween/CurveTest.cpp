/*
 * Checks curve evaluation against values worked out by hand. A key holds time, value, incoming
 * tangent and outgoing tangent; between two keys the curve is a cubic Hermite segment, and outside
 * them it holds the end value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/Curve.h"

using namespace engine;

namespace {

TEST(CurveTest, NoKeysIsZeroOneKeyIsConstant) {
  EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
  const Curve one({{0.4f, 0.7f, 3, -3}});
  // The tangents 3 and -3 must have no effect, as there is no second key to form a segment.
  for (float t : {-1.0f, 0.0f, 0.4f, 0.9f, 5.0f}) EXPECT_EQ(one.Evaluate(t), 0.7f) << "at " << t;
}

TEST(CurveTest, ClampsToTheEndValuesOutsideItsKeys) {
  const Curve c({{0.2f, 0.1f, 5, 5}, {0.8f, 0.9f, 5, 5}});
  EXPECT_EQ(c.Evaluate(-3), 0.1f);
  EXPECT_EQ(c.Evaluate(0.2f), 0.1f);
  EXPECT_EQ(c.Evaluate(0.8f), 0.9f);
  EXPECT_EQ(c.Evaluate(7), 0.9f);
}

// p(s) = h00 p0 + h10 L m0 + h01 p1 + h11 L m1 on a segment of length L, worked out by hand for
// keys (0, 0, out 2) and (2, 1, in -1).
TEST(CurveTest, HermiteSegmentScalesTangentsBySegmentLength) {
  const Curve c({{0, 0, 0, 2}, {2, 1, -1, 0}});
  struct Case {
    float t, expected;
  };
  // At t = 1 the middle weights give 0.125 * 2 * 2 + 0.5 + 0.125 * 2 * 1 = 1.25. Without the
  // length factor of 2 it would be 0.875.
  for (const Case& k : {Case{0.5f, 0.8125f}, Case{1.0f, 1.25f}, Case{1.5f, 1.3125f}})
    EXPECT_NEAR(c.Evaluate(k.t), k.expected, 1e-6f) << "at " << k.t;
}

TEST(CurveTest, AKeyAboveOneOvershootsNearIt) {
  const Curve c({{0, 0, 0, 0}, {0.7f, 1.2f, 0, 0}, {1, 1, 0, 0}});
  EXPECT_NEAR(c.Evaluate(0.7f), 1.2f, 1e-6f);
  EXPECT_GT(c.Evaluate(0.65f), 1.0f);
  EXPECT_GT(c.Evaluate(0.8f), 1.0f);
  EXPECT_LT(c.Evaluate(0.8f), 1.2f);
  EXPECT_EQ(c.Evaluate(1), 1.0f);
}

TEST(CurveTest, KeysAreSortedByTime) {
  const Curve given({{1, 1, 0, 0}, {0, 0, 0, 0}, {0.5f, 2, 0, 0}});
  const Curve sorted({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
  Curve added;
  added.AddKey({1, 1, 0, 0});
  added.AddKey({0, 0, 0, 0});
  added.AddKey({0.5f, 2, 0, 0});
  // A step of 0.125 is exact in binary, so the loop lands on the keys at 0.5 and 1.
  for (float t = 0; t <= 1; t += 0.125f) {
    EXPECT_EQ(given.Evaluate(t), sorted.Evaluate(t)) << "at " << t;
    EXPECT_EQ(added.Evaluate(t), sorted.Evaluate(t)) << "at " << t;
  }
}

TEST(CurveTest, LinearAndEaseInOutHelpers) {
  const Curve line = Curve::Linear();
  const Curve smooth = Curve::EaseInOut();
  for (float t = 0; t <= 1; t += 0.125f) {
    EXPECT_NEAR(line.Evaluate(t), t, 1e-6f) << "at " << t;
    EXPECT_NEAR(smooth.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6f) << "at " << t;
  }
  EXPECT_NEAR(Curve::Linear(2, 10, 4, 20).Evaluate(3.5f), 17.5f, 1e-5f);
}

TEST(CurveTest, InfiniteTangentHoldsTheLeftValue) {
  const float inf = std::numeric_limits<float>::infinity();
  const Curve steps({{0, 0, 0, inf}, {0.5f, 1, inf, 0}, {1, 2, 0, 0}});
  EXPECT_EQ(steps.Evaluate(0.25f), 0.0f);
  EXPECT_EQ(steps.Evaluate(0.49f), 0.0f);
  // Only the first segment is held; the second has finite tangents at both ends and climbs from 1
  // towards 2.
  EXPECT_GT(steps.Evaluate(0.75f), 1.0f);
}

}  // namespace
