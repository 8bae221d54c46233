/*
 * Checks how CanvasGroup settings reach the elements below them, by drawing small UI trees into a
 * recording painter and reading back the tints. Each Draw() makes a new painter, so a changed
 * setting needs another Draw() to be seen.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

class CanvasGroupTest : public testing_support::UiTest {};

TEST_F(CanvasGroupTest, AlphaMultipliesDownTheWholeSubtree) {
  Object* canvas = MakeCanvas();
  Object* panel = MakeRect("Panel", canvas, {0, 0, 450, 800});
  panel->AddComponent<Image>("Sprites/UI/panel");
  Object* row = MakeRect("Row", panel, {0, 0, 450, 100});
  auto* icon = MakeRect("Icon", row, {0, 0, 50, 50})->AddComponent<Image>("Sprites/UI/star");
  icon->color({1, 0.5f, 0.25f, 0.8f});
  // The group sits on the same object as the panel's image, so it fades that image too, from 1 to
  // 0.5.
  panel->AddComponent<CanvasGroup>()->alpha(0.5f);
  auto* inner = row->AddComponent<CanvasGroup>();
  inner->alpha(0.4f);

  auto painter = Draw();
  ASSERT_EQ(painter.Of("Sprites/UI/panel").size(), 1u);
  EXPECT_FLOAT_EQ(painter.Of("Sprites/UI/panel")[0].tint.a, 0.5f);
  ASSERT_EQ(painter.Of("Sprites/UI/star").size(), 1u);
  const Color star = painter.Of("Sprites/UI/star")[0].tint;
  // 0.8 × 0.5 × 0.4 = 0.16; once the inner group ignores its parents, the 0.5 drops out and 0.32
  // is left.
  EXPECT_FLOAT_EQ(star.a, 0.8f * 0.5f * 0.4f) << "own alpha x both groups";
  EXPECT_FLOAT_EQ(star.g, 0.5f) << "groups change only the alpha, got " << star;

  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(Draw().Of("Sprites/UI/star")[0].tint.a, 0.8f * 0.4f);
}

TEST_F(CanvasGroupTest, GroupFlagsReachButtonsBelow) {
  Object* canvas = MakeCanvas();
  Object* dialog = MakeRect("Dialog", canvas, {0, 0, 450, 800});
  auto* group = dialog->AddComponent<CanvasGroup>();
  Button* ok = MakeButton("Ok", dialog, {100, 100, 100, 50});
  EXPECT_TRUE(ok->IsInteractable());
  group->interactable = false;
  EXPECT_FALSE(ok->IsInteractable());
  EXPECT_EQ(Draw().Of("Sprites/UI/button")[0].tint, ok->disabledTint);
  // interactable is still false here; disabling the component alone takes the group out of the
  // decision.
  group->enabled(false);
  EXPECT_TRUE(ok->IsInteractable()) << "a disabled group has no say";
}

}  // namespace
