/*
 * Tests device services in a headless engine: vibration shown as a camera shake, the app
 * identifier, opening an address, quitting and frame-rate settings. The shake is checked twice,
 * through the camera's offset and through rendered shots, and effects that would leave the process
 * are checked through the log or an engine flag.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

class DeviceTest : public testing_support::RenderTest {};

TEST_F(DeviceTest, VibrateShakesTheMainCameraBrieflyAndLogs) {
  auto* cam = CreateObject("cam")->AddComponent<Camera>();
  Frames(1);
  // Taken before the shake, as the value that WorldToScreen must keep giving while the offset
  // changes.
  const Vec2 steady = cam->WorldToScreen({1, 1, 0});
  Device::Vibrate();
  EXPECT_EQ(LogLines("vibrate"), 1);
  float largest = 0;
  for (int frame = 0; frame < 8; ++frame) {
    Frames(1);
    // The peak over eight frames is kept because the offset in one single frame may be close to
    // zero.
    largest = std::max(largest, cam->shakeOffset().Length());
    EXPECT_EQ(cam->WorldToScreen({1, 1, 0}), steady) << "layout and input use the steady camera";
  }
  EXPECT_GT(largest, 0.01f) << "the picture moves";
  EXPECT_LE(largest, Device::kShakeAmplitude * 1.5f) << "but only a little";
  // Runs a full shake length on top of the eight frames, so the shake must be over and the offset
  // exactly zero.
  Seconds(static_cast<double>(Device::kShakeSeconds));
  EXPECT_EQ(cam->shakeOffset(), (Vec2{0, 0})) << "still after " << Device::kShakeSeconds << " s";
  EXPECT_FALSE(cam->shaking());
}

TEST_F(DeviceTest, TheShakeMovesTheDrawnPicture) {
  CreateObject("cam")->AddComponent<Camera>();
  CreateObject("red")->AddComponent<SpriteRenderer>("Sprites/red");
  auto still = Shot("still");
  Device::Vibrate();
  Frames(2);
  auto shaken = Shot("shaken");
  Seconds(0.2);
  auto after = Shot("after");
  // Compares raw bytes, row padding included, and checks height and pitch first so that memcmp
  // stays within both buffers. A missing shot counts as different, so the final check also proves
  // that both of its shots exist.
  auto sameImage = [](SDL_Surface* a, SDL_Surface* b) {
    return a && b && a->h == b->h && a->pitch == b->pitch &&
           std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * static_cast<size_t>(a->h)) == 0;
  };
  EXPECT_FALSE(sameImage(still.get(), shaken.get())) << "the sprite is drawn off its place while shaking";
  EXPECT_TRUE(sameImage(still.get(), after.get())) << "and back in place afterwards";
}

TEST_F(DeviceTest, VibrateWithoutCameraOnlyLogs) {
  Device::Vibrate();
  Frames(1);
  EXPECT_EQ(LogLines("vibrate"), 1);
}

TEST_F(DeviceTest, IdentifierQuitAndUrlInHeadlessRuns) {
  EXPECT_EQ(Device::applicationIdentifier(), eng->config().appIdentifier);
  Device::OpenURL("https://example.invalid/store?id=x");
  EXPECT_EQ(LogLines("https://example.invalid/store?id=x"), 1) << "headless runs log the address only";
  EXPECT_FALSE(eng->quitRequested());
  Device::Quit();
  // Quitting only raises a request, which lets the test go on and read it.
  EXPECT_TRUE(eng->quitRequested());
}

TEST_F(DeviceTest, FrameRateSettingsAreStored) {
  Device::targetFrameRate(30);
  Device::vSyncCount(1);
  // Called without an argument, the same functions read the setting back.
  EXPECT_EQ(Device::targetFrameRate(), 30);
  EXPECT_EQ(Device::vSyncCount(), 1);
  Device::targetFrameRate(60);
  Device::vSyncCount(0);
  EXPECT_EQ(Device::targetFrameRate(), 60);
  EXPECT_EQ(Device::vSyncCount(), 0);
}

}  // namespace
