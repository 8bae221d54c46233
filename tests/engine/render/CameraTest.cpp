/*
 * Checks the camera's arithmetic between world units and screen points, the choice of the main
 * camera, and the viewport's mapping from window to logical points. The camera tests run on the
 * RenderTest fixture, which gives them a 450 x 800 screen unless a test restarts it with another
 * size. The viewport table calls a static function and needs no engine. Expected values are worked
 * out by hand, so a changed convention such as the direction of y shows at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Viewport.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CameraTest : public testing_support::RenderTest {};

// The visible height is twice orthographicSize and the width follows from the screen's shape: for
// 1080 x 1920 and size 5 that is 10 high and 10 * 1080 / 1920 = 5.625 wide.
TEST_F(CameraTest, VisibleWorldSizeFollowsTheScreen) {
  struct Case {
    int width, height;
    float orthographicSize, visibleHeight, visibleWidth;
  } cases[] = {
      {1080, 1920, 5, 10, 5.625f},
      {450, 800, 5, 10, 5.625f},
      {720, 1280, 2.5f, 5, 2.8125f},
      {600, 800, 4, 8, 6},
  };
  for (const Case& c : cases) {
    // Each case restarts the engine with its own screen size before it makes a camera.
    Restart(c.width, c.height);
    auto* cam = CreateObject("cam")->AddComponent<Camera>();
    cam->orthographicSize = c.orthographicSize;
    EXPECT_FLOAT_EQ(cam->visibleHeight(), c.visibleHeight) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(cam->visibleWidth(), c.visibleWidth) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(cam->pixelWidth(), static_cast<float>(c.width));
    EXPECT_FLOAT_EQ(cam->pixelHeight(), static_cast<float>(c.height));
  }
}

TEST_F(CameraTest, WorldAndScreenRoundTrip) {
  Object* o = CreateObject("cam");
  o->localPosition = {1, -2, -10};
  auto* cam = o->AddComponent<Camera>();
  // 80 points per unit; the camera's position is the screen's centre and y grows upwards.
  EXPECT_EQ(cam->WorldToScreen({1, -2, 0}), (Vec2{225, 400}));
  // One unit right and one up from the camera: 225 + 80 = 305 and 400 - 80 = 320.
  EXPECT_EQ(cam->WorldToScreen({2, -1, 0}), (Vec2{305, 320}));
  // 2.8125 units left is 225 points and 5 units up is 400, which leads from the centre to the
  // corner.
  EXPECT_EQ(cam->WorldToScreen({1 - 2.8125f, 3, 0}), (Vec2{0, 0})) << "top-left corner";
  for (Vec2 screen : {Vec2{0, 0}, Vec2{450, 800}, Vec2{17.5f, 611.25f}}) {
    const Vec3 world = cam->ScreenToWorld(screen);
    const Vec2 back = cam->WorldToScreen(world);
    EXPECT_NEAR(back.x, screen.x, 1e-3f);
    EXPECT_NEAR(back.y, screen.y, 1e-3f);
  }
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  auto* first = CreateObject("first")->AddComponent<Camera>();
  auto* second = CreateObject("second")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), first);
  first->enabled(false);
  EXPECT_EQ(Camera::main(), second);
  // Enabled again first, so that the inactive object alone is what rules this camera out below.
  first->enabled(true);
  first->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), second);
  // The only camera left sits on an inactive object, so there is no main camera.
  DestroyImmediate(&second->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

// Window coordinates through HiDPI and the letterbox, for a 450 x 800 logical screen.
TEST(ViewportTest, WindowPointsMapToLogicalPoints) {
  struct Case {
    Vec2 window, output, point, logical;
  } cases[] = {
      {{450, 800}, {450, 800}, {225, 400}, {225, 400}},
      {{450, 800}, {900, 1600}, {100, 50}, {100, 50}},  // HiDPI: twice the pixels
      {{1000, 800}, {1000, 800}, {275, 0}, {0, 0}},     // bars left and right
      {{1000, 800}, {1000, 800}, {725, 800}, {450, 800}},
      {{450, 1000}, {450, 1000}, {0, 100}, {0, 0}},         // bars above and below
      {{900, 800}, {1800, 1600}, {450, 400}, {225, 400}},   // HiDPI and bars
      {{225, 400}, {225, 400}, {112.5f, 200}, {225, 400}},  // a window smaller than logical
  };
  // The logical screen is scaled to fit and centred. A 1000 x 800 window fits it at scale 1 and
  // leaves bars of (1000 - 450) / 2 = 275, so x 275 maps to 0 and x 725 to 450. A 225 x 400 window
  // halves it, so 112.5 maps to 225.
  for (const Case& c : cases) {
    // The point is in window coordinates and not in output pixels: doubling the output alone
    // leaves {100, 50} where it was.
    const Vec2 got = Viewport::WindowToLogical(c.point, c.window, c.output, {450, 800});
    EXPECT_NEAR(got.x, c.logical.x, 1e-3f) << "window " << c.window.x << "x" << c.window.y << " point " << c.point.x;
    EXPECT_NEAR(got.y, c.logical.y, 1e-3f) << "window " << c.window.x << "x" << c.window.y << " point " << c.point.y;
  }
}

// Without a window there is neither scale nor bars, so points pass through unchanged.
TEST_F(CameraTest, HeadlessWindowIsTheLogicalScreen) {
  EXPECT_FALSE(graphics().hasWindow());
  EXPECT_EQ(graphics().viewport().WindowToLogical({30, 700}), (Vec2{30, 700}));
  EXPECT_EQ(graphics().LogicalSize(), (Vec2{450, 800}));
}

}  // namespace
