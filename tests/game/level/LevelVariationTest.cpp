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
  std::set<float> drawn;
  for (int i = 0; i < 12; ++i) drawn.insert(v.GetRandomAngle());
  EXPECT_EQ(drawn.size(), 12u);
  EXPECT_TRUE(v.FreeAngles.empty());
}

}  // namespace
