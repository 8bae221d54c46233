/*
 * Checks the easing functions through single known values, through rules that hold for whole
 * families, and through their names. AllEases feeds the tests that must cover the full enum, while
 * the others list the eases they need. Values are compared with a small tolerance except at the
 * two ends, which must be exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// Walks the enum by number, so it relies on Linear being first, InOutBounce last and the values
// between them having no holes. An ease placed outside that range would go untested.
std::vector<Ease> AllEases() {
  std::vector<Ease> all;
  for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i)
    all.push_back(static_cast<Ease>(i));
  return all;
}

struct KnownValue {
  Ease ease;
  float t;
  float expected;
};

TEST(EaseTest, KnownValues) {
  const KnownValue cases[] = {
      {Ease::Linear, 0.5f, 0.5f},           {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::OutSine, 1.0f / 3, 0.5f},   {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::InCirc, 0.6f, 0.2f},           {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::OutBounce, 0.8f, 0.94f},    {Ease::InBounce, 0.5f, 0.234375f},
  };
  // The inputs are chosen to give simple results: InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and
  // InExpo at 0.5 is 2^-5. The three OutBounce inputs fall in three different arcs of the bounce,
  // each with its own offset.
  for (const auto& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
  for (Ease e : AllEases()) {
    // Exact equality matters here: the plain formula 2^(10t - 10) of InExpo gives 1/1024 at 0, not
    // 0.
    EXPECT_EQ(EaseValue(e, 0), 0.0f) << EaseName(e);
    EXPECT_EQ(EaseValue(e, 1), 1.0f) << EaseName(e);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << EaseName(e) << " clamps below 0";
    EXPECT_EQ(EaseValue(e, 1.5f), 1.0f) << EaseName(e) << " clamps above 1";
  }
}

// Out is In played backward, and InOut is point-symmetric about its middle; a slip in one
// formula of a family breaks one of these.
TEST(EaseTest, FamiliesMirrorEachOther) {
  const Ease families[][3] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},          {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},       {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},       {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},          {Ease::InBack, Ease::OutBack, Ease::InOutBack},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic}, {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
  };
  // Each row is read as In, Out, InOut, so the order within a row matters. For example, OutQuad at
  // 0.25 is 0.4375, which is 1 - 0.75 * 0.75.
  for (const auto& f : families) {
    for (float t = 0.05f; t < 1; t += 0.1f) {
      EXPECT_NEAR(EaseValue(f[1], t), 1 - EaseValue(f[0], 1 - t), 1e-4f) << EaseName(f[1]) << " at " << t;
      EXPECT_NEAR(EaseValue(f[2], t), 1 - EaseValue(f[2], 1 - t), 1e-4f) << EaseName(f[2]) << " at " << t;
    }
    // The loop steps from 0.45 to 0.55, so the middle is checked on its own.
    EXPECT_NEAR(EaseValue(f[2], 0.5f), 0.5f, 1e-4f) << EaseName(f[2]);
  }
}

TEST(EaseTest, BackAndElasticOvershootBounceDoesNot) {
  float backMax = 0, elasticMax = 0, bounceMax = 0;
  for (float t = 0.01f; t < 1; t += 0.01f) {
    backMax = std::max(backMax, EaseValue(Ease::OutBack, t));
    elasticMax = std::max(elasticMax, EaseValue(Ease::OutElastic, t));
    bounceMax = std::max(bounceMax, EaseValue(Ease::OutBounce, t));
  }
  EXPECT_GT(backMax, 1.05f);
  EXPECT_GT(elasticMax, 1.05f);
  EXPECT_LE(bounceMax, 1.0f + 1e-6f);
}

TEST(EaseTest, NamesReadBack) {
  for (Ease e : AllEases()) {
    const auto parsed = ParseEase(EaseName(e));
    // Stops the test on a failed parse, since the next line reads the optional's value.
    ASSERT_TRUE(parsed.has_value()) << EaseName(e);
    EXPECT_EQ(*parsed, e) << EaseName(e);
  }
  EXPECT_EQ(ParseEase("OutBounce"), Ease::OutBounce);
  EXPECT_FALSE(ParseEase("outbounce").has_value()) << "names are case-sensitive";
  EXPECT_FALSE(ParseEase("").has_value());
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
