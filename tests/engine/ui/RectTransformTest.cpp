/*
 * Checks how rectangles get their place on the 450 x 800 screen, first from anchors, pivot, parent
 * scale and rotation, then from row and column layout groups. Tests build a small tree under a
 * canvas, change fields and read ScreenRect straight away, with no frame in between. Placement
 * therefore has to be current whenever it is read. Coordinates start at the top left and y grows
 * downwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using testing_support::Near;

namespace {

class RectTransformTest : public testing_support::UiTest {};

// One placement to try. Anchors are fractions of the parent's rectangle, and `sizeDelta` is added
// to the span between them, so a negative value insets a stretched rectangle.
struct AnchorCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Rect expected;  // on the 450 x 800 screen
};

TEST_F(RectTransformTest, AnchorsPivotAndPositionPlaceTheRectangle) {
  // Take the bottom bar: its anchors span the 450 width at y = 800, so its size is 450 - 40 = 410
  // by 0 + 60. The pivot point is (225, 800 - 10) = (225, 790). With pivot (0.5, 1) the left edge
  // is 225 - 205 = 20 and the top is 790 - 60 = 730.
  const AnchorCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {175, 375, 100, 50}},
      {"moved right and down", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 30}, {100, 50}, {195, 405, 100, 50}},
      {"top-left corner, top-left pivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {60, 40}, {10, 20, 60, 40}},
      {"bottom-right corner, bottom-right pivot", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, {405, 755, 40, 40}},
      {"stretched over the screen, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 430, 780}},
      {"bar along the bottom", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 60}, {20, 730, 410, 60}},
  };
  Object* canvas = MakeCanvas();
  for (const AnchorCase& c : cases) {
    Object* o = CreateObject(c.what, canvas);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->anchoredPosition(c.position);
    EXPECT_TRUE(Near(rt->ScreenRect(), c.expected))
        << c.what << ": expected " << c.expected << ", got " << rt->ScreenRect();
  }
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsRectangleScaleAndTurn) {
  Object* canvas = MakeCanvas();
  Object* panel = MakeRect("Panel", canvas, {50, 100, 200, 100});
  Object* child = CreateObject("Child", panel);
  auto* rt = child->AddComponent<RectTransform>();
  rt->SetAnchor({1, 1});  // the panel's bottom-right corner
  rt->sizeDelta = {20, 10};
  // The panel's corner is (250, 200) and the child is centred on it, so half of its 20 x 10 size
  // comes off each coordinate.
  EXPECT_TRUE(Near(rt->ScreenRect(), {240, 195, 20, 10})) << rt->ScreenRect();

  // Scaled 2x about the panel's pivot, its centre at (150, 150).
  panel->localScale = {2, 2, 1};
  // The corner lies (100, 50) from the panel's centre, which doubles to (200, 100) and puts it at
  // (350, 250). The child's size doubles as well, to 40 x 20, so its top left is (330, 240).
  EXPECT_TRUE(Near(rt->ScreenRect(), {330, 240, 40, 20})) << rt->ScreenRect();

  // A quarter turn about the child's own pivot swaps its bounds' width and height.
  panel->localScale = {1, 1, 1};
  child->localRotation = 90;
  // With the scale back at 1 the child's centre is (250, 200) again, and bounds of 10 x 20 around
  // it start at (245, 190).
  EXPECT_TRUE(Near(rt->ScreenRect(), {245, 190, 10, 20})) << rt->ScreenRect();
}

TEST_F(RectTransformTest, NotUnderAnActiveCanvasHasNoScreenRectangle) {
  Object* canvas = MakeCanvas();
  Object* inside = MakeRect("Inside", canvas, {0, 0, 10, 10});
  Object* loose = MakeRect("Loose", nullptr, {0, 0, 10, 10});
  // Deactivated after the child is built, so the empty result comes from the canvas's present
  // state and not from the order of creation.
  canvas->SetActive(false);
  EXPECT_EQ(inside->GetComponent<RectTransform>()->ScreenRect(), Rect{});
  EXPECT_EQ(loose->GetComponent<RectTransform>()->ScreenRect(), Rect{});
}

class LayoutGroupTest : public testing_support::UiTest {
 protected:
  // A 300 x 100 counter at the screen's top-left with icons of the given widths (height 20).
  Object* Counter(LayoutGroup** group, bool vertical, std::vector<float> widths) {
    // The new group is handed back through `group`, so a test can change its spacing, padding or
    // alignment after the icons are in place.
    Object* counter = MakeRect("Counter", MakeCanvas(), {0, 0, 300, 100});
    if (vertical) {
      *group = counter->AddComponent<VerticalLayoutGroup>();
    } else {
      *group = counter->AddComponent<HorizontalLayoutGroup>();
    }
    for (size_t i = 0; i < widths.size(); ++i) {
      Object* icon = CreateObject("Icon" + std::to_string(i), counter);
      auto* rt = icon->AddComponent<RectTransform>();
      rt->sizeDelta = {widths[i], 20};
      rt->anchoredPosition({999, 999});  // the group decides where icons go
    }
    return counter;
  }
  // Hidden children are skipped, so indexes in the result count visible children and may differ
  // from GetChild indexes.
  static std::vector<Rect> Rects(Object* counter) {
    std::vector<Rect> out;
    for (Object* c : counter->children())
      if (c->activeInHierarchy()) out.push_back(c->GetComponent<RectTransform>()->ScreenRect());
    return out;
  }
  static void ExpectRects(const std::vector<Rect>& got, const std::vector<Rect>& expected, const char* what) {
    // A size mismatch leaves this helper before the loop can index past the shorter list. It does
    // not stop the calling test.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(Near(got[i], expected[i]))
          << what << ", child " << i << ": expected " << expected[i] << ", got " << got[i];
  }
};

TEST_F(LayoutGroupTest, RowPlacesChildrenInOrderWithSpacingAndPadding) {
  LayoutGroup* group = nullptr;
  Object* counter = Counter(&group, false, {30, 40, 50});
  group->spacing = 10;
  // The order is left, right, top, bottom: the row starts at x = 5 and y = 8. Each next x adds a
  // width and the spacing, so 5 + 30 + 10 = 45 and 45 + 40 + 10 = 95.
  group->padding = {5, 0, 8, 0};
  ExpectRects(Rects(counter), {{5, 8, 30, 20}, {45, 8, 40, 20}, {95, 8, 50, 20}}, "upper left");

  group->childAlignment = TextAnchor::MiddleCenter;  // row of 140 centred in the 295 x 92 inside
  // The 155 left over across is halved, so x starts at 5 + 77.5 = 82.5. Down, it is 8 + (92 - 20)
  // / 2 = 44.
  ExpectRects(Rects(counter), {{82.5f, 44, 30, 20}, {122.5f, 44, 40, 20}, {172.5f, 44, 50, 20}}, "middle centre");

  group->childAlignment = TextAnchor::LowerRight;
  // Right and bottom padding are 0, so the row ends at 300 and starts at 300 - 140 = 160, with its
  // top at 100 - 20 = 80.
  ExpectRects(Rects(counter), {{160, 80, 30, 20}, {200, 80, 40, 20}, {250, 80, 50, 20}}, "lower right");
}

TEST_F(LayoutGroupTest, HiddenAndRemovedChildrenLeaveNoGap) {
  LayoutGroup* group = nullptr;
  Object* counter = Counter(&group, false, {10, 10, 10, 10});
  // Hide first, destroy second: removing child 0 shifts the indexes, and GetChild(1) would then be
  // a different icon.
  counter->GetChild(1)->SetActive(false);
  DestroyImmediate(counter->GetChild(0));
  ExpectRects(Rects(counter), {{0, 0, 10, 20}, {10, 0, 10, 20}}, "after hiding one and destroying one");

  // A new icon joins at the end of the row.
  Object* added = CreateObject("Added", counter);
  added->AddComponent<RectTransform>()->sizeDelta = {10, 20};
  ExpectRects(Rects(counter), {{0, 0, 10, 20}, {10, 0, 10, 20}, {20, 0, 10, 20}}, "after adding one");
}

TEST_F(LayoutGroupTest, ColumnStacksChildrenTopToBottom) {
  LayoutGroup* group = nullptr;
  Object* counter = Counter(&group, true, {10, 30});
  group->spacing = 4;
  group->childAlignment = TextAnchor::UpperCenter;
  // Each child is centred across on its own width: (300 - 10) / 2 = 145 and (300 - 30) / 2 = 135.
  // The second top is 20 + 4 = 24.
  ExpectRects(Rects(counter), {{145, 0, 10, 20}, {135, 24, 30, 20}}, "column");
}

TEST_F(LayoutGroupTest, TurnedChildrenKeepTheirSlot) {
  LayoutGroup* group = nullptr;
  Object* counter = Counter(&group, false, {20, 20});
  counter->GetChild(0)->localRotation = -95;  // key icons stand turned in the counter
  // A turned icon's ScreenRect is its bounding box, larger than 20 x 20, so only the centre is
  // compared with the slot's centre.
  const Rect turned = counter->GetChild(0)->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(turned.Center().x, 10, 0.01f);
  EXPECT_NEAR(turned.Center().y, 10, 0.01f);
  // The neighbour starts at 20, which shows that the row uses the unturned width. The turned
  // bounds are about 21.7 wide and would push it along.
  ExpectRects({Rects(counter)[1]}, {{20, 0, 20, 20}}, "second icon");
}

}  // namespace
