/*
 * Checks how a level layout hands out its rim slots: GenerateAngles fills the free list, and each
 * GetRandomAngle takes one slot out until nothing is left. The random generator is shared by the
 * variations, so a failed draw must leave it untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/level/LevelVariation.h"

namespace {

TEST(LevelVariationTest, TwelveDrawsGiveEverySlotOnce) {
  game::LevelVariation v;
  EXPECT_FLOAT_EQ(v.applePosibility, 0.5f);
  v.GenerateAngles();
  ASSERT_EQ(v.FreeAngles, (std::vector<float>{0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}));
  // A set drops duplicates, so twelve entries after twelve draws mean that no slot came twice.
  std::set<float> drawn;
  for (int i = 0; i < 12; ++i) {
    const std::optional<float> a = v.GetRandomAngle();
    ASSERT_TRUE(a) << "draw " << i;
    drawn.insert(*a);
  }
  EXPECT_EQ(drawn.size(), 12u);
  EXPECT_TRUE(v.FreeAngles.empty());
}

TEST(LevelVariationTest, DrawingFromAnEmptyRimFailsWithoutDrawing) {
  game::LevelVariation fresh;  // never given its slots
  game::LevelVariation used;
  used.GenerateAngles();
  while (!used.FreeAngles.empty()) used.GetRandomAngle();
  for (game::LevelVariation* v : {&fresh, &used}) {
    // Copies the generator's state before the failed draw. If that draw had used a number, the two
    // NextBits results would come from different positions.
    engine::Rng before = game::LevelVariation::_rnd();
    EXPECT_EQ(v->GetRandomAngle(), std::nullopt);
    EXPECT_TRUE(v->FreeAngles.empty());
    EXPECT_EQ(before.NextBits(), game::LevelVariation::_rnd().NextBits()) << "the layout draws stay in step";
  }
}

}  // namespace
