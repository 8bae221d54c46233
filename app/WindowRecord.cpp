/*
 * Carries the window's place from one launch to the next through integer preferences. At start,
 * Restore reads the record, has Fit mend it against the current screens and hands the result to
 * Graphics; at exit, Keep stores what Graphics reports. Fit works on plain values and touches
 * neither preferences nor window.
 */
#include "app/WindowRecord.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Graphics.h"

namespace app {

using engine::PlayerPrefs;
using engine::ScreenRect;
using engine::WindowPlacement;

std::optional<WindowPlacement> WindowRecord::Read() {
  if (!PlayerPrefs::HasKey(kWidth) && !PlayerPrefs::HasKey(kHeight)) return std::nullopt;
  WindowPlacement p;
  p.window = {PlayerPrefs::GetInt(kX), PlayerPrefs::GetInt(kY), PlayerPrefs::GetInt(kWidth),
              PlayerPrefs::GetInt(kHeight)};
  p.fullscreen = PlayerPrefs::GetInt(kFullscreen) == 1;
  return p;
}

void WindowRecord::Write(const WindowPlacement& p) {
  PlayerPrefs::SetInt(kX, p.window.x);
  PlayerPrefs::SetInt(kY, p.window.y);
  PlayerPrefs::SetInt(kWidth, p.window.width);
  PlayerPrefs::SetInt(kHeight, p.window.height);
  PlayerPrefs::SetInt(kFullscreen, p.fullscreen ? 1 : 0);
}

namespace {

// The screen holding the window's centre, or none. Sums in 64 bits: a hostile record may sit
// near the ends of int.
const ScreenRect* ScreenUnder(const ScreenRect& w, const std::vector<ScreenRect>& screens) {
  // The centre decides: a window 800 wide at x -100 has its centre at 300, so it belongs to a
  // screen starting at 0.
  const long long cx = static_cast<long long>(w.x) + w.width / 2, cy = static_cast<long long>(w.y) + w.height / 2;
  for (const ScreenRect& s : screens)
    if (cx >= s.x && cx < static_cast<long long>(s.x) + s.width && cy >= s.y &&
        cy < static_cast<long long>(s.y) + s.height)
      return &s;
  return nullptr;
}

bool SaneSize(const ScreenRect& w) {
  return w.width >= WindowRecord::kMinWidth && w.height >= WindowRecord::kMinHeight &&
         w.width <= WindowRecord::kMaxSide && w.height <= WindowRecord::kMaxSide;
}

// Raising hi to at least lo keeps std::clamp defined when the range is empty; lo then wins.
int Clamp(long long v, long long lo, long long hi) { return static_cast<int>(std::clamp(v, lo, std::max(lo, hi))); }

}  // namespace

WindowPlacement WindowRecord::Fit(const std::optional<WindowPlacement>& stored, const std::vector<ScreenRect>& screens,
                                  const ScreenRect& fallback) {
  if (!stored || screens.empty()) return {fallback, stored && stored->fullscreen};
  ScreenRect w = stored->window;
  // Both sides are replaced together, and before the screen lookup, because the centre depends on
  // them.
  if (!SaneSize(w)) {
    w.width = fallback.width;
    w.height = fallback.height;
  }
  const ScreenRect* screen = ScreenUnder(w, screens);
  if (!screen) {
    screen = &screens.front();
    w.x = screen->x + (screen->width - w.width) / 2;
    w.y = screen->y + (screen->height - w.height) / 2;
  }
  // One factor serves both sides: 3840x1080 on a 1920x1080 screen gives min(0.5, 1) = 0.5, so
  // 1920x540.
  if (w.width > screen->width || w.height > screen->height) {
    const double shrink =
        std::min(static_cast<double>(screen->width) / w.width, static_cast<double>(screen->height) / w.height);
    w.width = std::max(1, static_cast<int>(std::floor(w.width * shrink)));
    w.height = std::max(1, static_cast<int>(std::floor(w.height * shrink)));
  }
  // Must follow the shrinking, which makes the window fit. At x 1500 and 800 wide on a 1920 screen
  // starting at 0, it moves to 1120.
  w.x = Clamp(w.x, screen->x, static_cast<long long>(screen->x) + screen->width - w.width);
  w.y = Clamp(w.y, screen->y, static_cast<long long>(screen->y) + screen->height - w.height);
  return {w, stored->fullscreen};
}

void WindowRecord::Restore(engine::Graphics& graphics, std::optional<ScreenRect> size, bool fullscreen) {
  if (!graphics.hasWindow()) return;
  const std::optional<WindowPlacement> stored = Read();
  const std::vector<ScreenRect> screens = graphics.Screens();
  WindowPlacement place = Fit(stored, screens, graphics.placement().window);
  // Done before the flags apply, so this write holds the mended record without their size.
  if (stored && place != *stored) {
    spdlog::warn("the stored window ({}x{} at {},{}) did not fit the screens; opening {}x{} at {},{}",
                 stored->window.width, stored->window.height, stored->window.x, stored->window.y, place.window.width,
                 place.window.height, place.window.x, place.window.y);
    Write(place);
  }
  if (size) {
    place.window.width = size->width;
    place.window.height = size->height;
    // The new size may overhang the screen, so it is fitted again. With its own window as
    // fallback, an out-of-range size is kept and at most shrunk.
    place = Fit(place, screens, place.window);
  }
  if (fullscreen) place.fullscreen = true;
  graphics.Place(place);
}

void WindowRecord::Keep(engine::Graphics& graphics) {
  if (graphics.hasWindow()) Write(graphics.placement());
}

}  // namespace app
