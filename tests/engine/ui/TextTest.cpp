/*
 * Checks text measuring, font fallback, rasterising, tinting, outline, shadow and wrapping with
 * real fonts and a recording painter. A label builds its picture through the painter's keyed
 * surface store, and the draw call carries the rectangle and tint separately. Tests compare the
 * label's preferred size in points with the surface in pixels, which are related by the painter's
 * pixel scale. Expected sizes are mostly relative, so they do not depend on exact glyph widths.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using testing_support::FakePainter;

namespace {

class TextTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    label = MakeRect("Score", MakeCanvas(), {0, 100, 450, 80})->AddComponent<Text>();
  }
  // Pixels with any coverage in a rendered surface.
  static int Covered(SDL_Surface* s) {
    int n = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        // Reads 4-byte pixels with alpha in the top byte. Rows are stepped by pitch, which is in
        // bytes and can be larger than the width times 4.
        const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
        n += (p >> 24) > 0;
      }
    SDL_UnlockSurface(s);
    return n;
  }
  Text* label = nullptr;
};

TEST_F(TextTest, PreferredWidthGrowsWithTheString) {
  float previous = 0;
  // Each string extends the one before, so a character that measured as zero width would fail the
  // strict comparison.
  for (const char* s : {"1", "12", "128", "128 LEVEL", "128 LEVEL ✪"}) {
    label->text(s);
    const float w = label->preferredWidth();
    EXPECT_GT(w, previous) << "\"" << s << "\"";
    previous = w;
  }
  label->fontSize = 56;
  EXPECT_GT(label->preferredWidth(), previous * 1.8f) << "twice the size, about twice as wide";
}

TEST_F(TextTest, GlyphsTheDisplayFontLacksComeFromTheFallback) {
  FontLibrary& fonts = eng->events().fonts();
  const auto runs = fonts.SplitRuns("x 3 ✪", "", 28);
  // Runs split where the font changes, not at spaces: "x 3 " stays whole, trailing space included,
  // and only the sign goes to the fallback.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].utf8, "x 3 ");
  EXPECT_FALSE(runs[0].fallback);
  EXPECT_EQ(runs[1].utf8, "✪");
  EXPECT_TRUE(runs[1].fallback);

  label->text("✪");
  label->fontSize = 28;
  EXPECT_GT(label->preferredWidth(), 0);
  EXPECT_EQ(label->preferredWidth(), fonts.MeasureWidth("✪", fonts.fallbackPath(), 28))
      << "measured with the fallback font";

  // The painter is kept in a variable because it owns the surfaces. Reading them from a temporary
  // would use freed memory.
  auto painter = Draw();
  ASSERT_EQ(painter.surfaces.size(), 1u);
  EXPECT_GT(Covered(painter.surfaces.begin()->second.get()), 20) << "the sign is drawn";
}

TEST_F(TextTest, RendersAtThePixelScaleCentredInItsRectangle) {
  label->text("BOSS FIGHT");
  const float w = label->preferredWidth();
  auto painter = Draw(3);
  const auto surfaces = painter.OfKind(FakePainter::Kind::Surface);
  ASSERT_EQ(surfaces.size(), 1u);
  SDL_Surface* s = painter.surfaces.at(surfaces[0].name).get();
  ASSERT_NE(s, nullptr);
  // For a label 100 points wide the surface should be 300 pixels, give or take 10.
  EXPECT_NEAR(static_cast<float>(s->w), 3 * w, 0.1f * w) << "rasterised at 3 pixels per point";
  EXPECT_GT(Covered(s), 100);
  const Rect r = surfaces[0].rect;
  // The rectangle is the pixel size divided back by the scale, so the picture is drawn pixel for
  // pixel. Its centre is that of the label: 450 / 2 = 225 and 100 + 80 / 2 = 140.
  EXPECT_NEAR(r.w, static_cast<float>(s->w) / 3, 0.01f);
  EXPECT_NEAR(r.Center().x, 225, 0.5f);
  EXPECT_NEAR(r.Center().y, 140, 0.5f);
}

TEST_F(TextTest, ColourIsATintNotPartOfTheCachedPicture) {
  label->text("42");
  label->color({1, 0.8f, 0, 1});
  // The same painter serves all the draws that follow, so a picture made for one colour is there
  // to be reused by the next.
  auto painter = Draw();
  eng->events().Draw(world(), painter);
  label->color({0.2f, 0.2f, 1, 0.5f});
  eng->events().Draw(world(), painter);
  EXPECT_EQ(painter.surfaces.size(), 1u) << "one picture for every colour";
  ASSERT_EQ(painter.calls.size(), 3u);
  EXPECT_EQ(painter.calls[2].tint, (Color{0.2f, 0.2f, 1, 0.5f}));
  label->text("43");
  eng->events().Draw(world(), painter);
  EXPECT_EQ(painter.surfaces.size(), 2u) << "new text, new picture";
}

TEST_F(TextTest, OutlineAndShadowDrawUnderTheFace) {
  label->text("PLAY");
  label->outlineWidth = 2;
  label->outlineColor = {0.1f, 0, 0, 1};
  label->shadowOffset = {0, 3};
  const auto calls = Draw(2).OfKind(FakePainter::Kind::Surface);
  // The order matters because later calls cover earlier ones: the face has to come last to stay on
  // top.
  ASSERT_EQ(calls.size(), 3u) << "shadow, outline, face";
  const Rect shadow = calls[0].rect, outline = calls[1].rect, face = calls[2].rect;
  EXPECT_NEAR(shadow.y - face.y, 3, 0.01f);
  EXPECT_NEAR(face.x - outline.x, 2, 0.01f);
  // An outline of 2 adds to both sides, so its picture is 4 wider and starts 2 further left.
  EXPECT_NEAR(outline.w - face.w, 4, 0.01f);
  EXPECT_EQ(calls[1].tint, label->outlineColor);
  EXPECT_EQ(calls[2].tint, Color::White());
}

TEST_F(TextTest, WrapBreaksLinesToTheRectangleWidth) {
  label->text("NOT ENOUGH ORANGES");
  // Measured before wrapping is switched on, as the height of a single line to compare with.
  const float oneLine = label->preferredHeight();
  label->wrap = true;
  // At 45% of the full width two lines would hold only about 90% of the text, so a third is
  // needed.
  label->gameObject().GetComponent<RectTransform>()->sizeDelta = {label->preferredWidth() * 0.45f, 80};
  const auto calls = Draw().OfKind(FakePainter::Kind::Surface);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_GT(calls[0].rect.h, 2.5f * oneLine) << "three lines";
}

}  // namespace
