#include <gtest/gtest.h>

#include "engine/render/WindowPlacement.h"

using namespace engine;

namespace {

TEST(FullscreenStateTest, FullscreenComesBackToTheWindowItLeft) {
  const ScreenRect window{100, 200, 540, 960};
  FullscreenState state({window, false});
  EXPECT_EQ(state.Toggle(), std::nullopt) << "going fullscreen has no place to go to";
  EXPECT_TRUE(state.fullscreen());
  state.WindowChanged({0, 0, 900, 1500});  // the screen's size, while fullscreen
  EXPECT_EQ(state.placement(), (WindowPlacement{window, true})) << "kept: the windowed place and fullscreen on";
  EXPECT_EQ(state.Toggle(), window) << "back to where the window was";
  EXPECT_FALSE(state.fullscreen());
  const ScreenRect moved{10, 20, 450, 800};
  state.WindowChanged(moved);
  EXPECT_EQ(state.placement(), (WindowPlacement{moved, false})) << "the player's own moves are kept";
  state.Toggle();
  EXPECT_EQ(state.Toggle(), moved) << "and it is there that fullscreen returns";
}

}  // namespace
