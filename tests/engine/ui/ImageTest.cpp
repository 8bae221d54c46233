/*
 * Checks which painter call an image turns into and with what rectangle, tint, angle and fill. The
 * fixture puts one image on a canvas, each test changes its properties, and a draw pass through
 * the event system lands in a recording painter. Since the image is the one thing in the scene
 * that draws, every test expects exactly one call.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using testing_support::FakePainter;
using testing_support::Near;

namespace {

class ImageTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    image = MakeRect("Timer", MakeCanvas(), {100, 200, 100, 50})->AddComponent<Image>("Sprites/UI/bar_fill");
  }
  Image* image = nullptr;
};

TEST_F(ImageTest, FilledImageDrawsItsFillAmount) {
  struct Case {
    FillMethod method;
    float amount;
  };
  for (const Case c : {Case{FillMethod::Horizontal, 0.3f}, Case{FillMethod::Radial360, 0.75f}}) {
    image->type = ImageType::Filled;
    image->fillMethod = c.method;
    image->fillAmount(c.amount);
    // Each Draw() uses a new painter, so the count is one on both rounds of the loop.
    const auto calls = Draw().calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, FakePainter::Kind::Filled);
    EXPECT_EQ(calls[0].method, c.method);
    EXPECT_FLOAT_EQ(calls[0].amount, c.amount);
    EXPECT_TRUE(Near(calls[0].rect, {100, 200, 100, 50})) << calls[0].rect;
  }
  // Setting 1.7 reads back as 1.0: the setter or getter clamps, so callers may pass an
  // overshooting ratio.
  image->fillAmount(1.7f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f) << "fill amount stays in 0..1";
}

TEST_F(ImageTest, SimpleImageDrawsTheWholeSpriteTintedAndTurned) {
  image->color({1, 0, 0, 1});
  image->gameObject().localRotation = 30;
  const auto calls = Draw().calls;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, FakePainter::Kind::Sprite);
  EXPECT_EQ(calls[0].tint, (Color{1, 0, 0, 1}));
  EXPECT_NEAR(calls[0].angleDegrees, 30, 1e-3f);
  // The rectangle stays the unturned one. The 30 degrees travel separately in the call, and the
  // painter has to apply them.
  EXPECT_TRUE(Near(calls[0].rect, {100, 200, 100, 50})) << "turned about its centre, got " << calls[0].rect;
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteInsideItsRectangle) {
  image->preserveAspect = true;
  FakePainter painter;
  painter.spriteSizes["Sprites/UI/bar_fill"] = {300, 300};
  eng->events().Draw(world(), painter);
  ASSERT_EQ(painter.calls.size(), 1u);
  // The square sprite is limited by the 50 high side, giving 50 x 50. The 100 wide rectangle
  // leaves 50 spare, half on each side, so x is 100 + 25 = 125.
  EXPECT_TRUE(Near(painter.calls[0].rect, {125, 200, 50, 50})) << painter.calls[0].rect;
}

TEST_F(ImageTest, NoSpriteFillsTheRectangleWithTheColour) {
  image->sprite("");
  image->color({0, 0, 0, 0.6f});
  const auto calls = Draw().calls;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, FakePainter::Kind::Fill);
  EXPECT_FLOAT_EQ(calls[0].tint.a, 0.6f);
}

}  // namespace
