// The window's size, place on screen and fullscreen state, kept in the profile between launches.
#pragma once
#include <optional>
#include <vector>

#include "engine/render/WindowPlacement.h"

namespace engine {
class Graphics;
}

namespace app {

struct WindowRecord {
  // Profile keys.
  static constexpr const char* kX = "window_x";
  static constexpr const char* kY = "window_y";
  static constexpr const char* kWidth = "window_width";
  static constexpr const char* kHeight = "window_height";
  static constexpr const char* kFullscreen = "window_fullscreen";
  // Sizes outside these are a damaged record, not a window.
  static constexpr int kMinWidth = 90, kMinHeight = 160, kMaxSide = 16384;

  // The stored record; none when the profile has none.
  static std::optional<engine::WindowPlacement> Read();
  static void Write(const engine::WindowPlacement& placement);

  // Where the window opens: the stored place, on the screens there are now. A size that makes no
  // sense takes the default's; one larger than its screen shrinks to fit, keeping its shape; a
  // place on no screen moves to the first screen's centre; the window always lies within its
  // screen. With no record (or no screens) the default.
  static engine::WindowPlacement Fit(const std::optional<engine::WindowPlacement>& stored,
                                     const std::vector<engine::ScreenRect>& screens,
                                     const engine::ScreenRect& fallback);

  // At start: places the window from the profile and the flags (--window WxH sets the size,
  // --fullscreen turns it on), and rewrites a record that had to be mended.
  static void Restore(engine::Graphics& graphics, std::optional<engine::ScreenRect> size, bool fullscreen);
  // At exit: keeps where the window is.
  static void Keep(engine::Graphics& graphics);
};

}  // namespace app
