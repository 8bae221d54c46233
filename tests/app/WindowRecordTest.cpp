/*
 * Checks how a remembered window placement is turned into one that can be shown, and how it is
 * kept in the profile. Fit takes the stored placement, if there is one, with the list of screens
 * and a default, and corrects size and position. Read and Write go through PlayerPrefs, so a
 * profile has to be open around them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "app/WindowRecord.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/WindowPlacement.h"

using engine::ScreenRect;
using engine::WindowPlacement;

namespace engine {
// Lets a failed comparison print the placement in readable form. It has to be in the type's own
// namespace, where GoogleTest's printing finds it.
std::ostream& operator<<(std::ostream& os, const WindowPlacement& p) {
  return os << p.window.width << "x" << p.window.height << " at " << p.window.x << "," << p.window.y
            << (p.fullscreen ? " fullscreen" : "");
}
}  // namespace engine

namespace {

// A 900 x 1500 screen with a 1920 x 1080 one to its right.
const std::vector<ScreenRect> kScreens = {{0, 0, 900, 1500}, {900, 0, 1920, 1080}};
// Centred on the first screen: (900 - 450) / 2 = 225 and (1500 - 800) / 2 = 350.
const ScreenRect kDefault{225, 350, 450, 800};

TEST(WindowRecordTest, AStoredWindowOpensWhereItWasOrAsNearAsTheScreensAllow) {
  struct Case {
    const char* what;
    std::optional<WindowPlacement> stored;
    WindowPlacement expected;
  };
  // The corrected numbers follow from the screens. A 900 x 1600 window on the 1080 high screen is
  // scaled by 0.675 to 607.5, cut to 607. The bottom edge allows y up to 1500 - 960 = 540, and the
  // second screen's right edge allows x up to 900 + 1920 - 450 = 2370.
  const Case cases[] = {
      {"no record: the default", std::nullopt, {kDefault, false}},
      {"a window that fits stays", WindowPlacement{{100, 200, 540, 960}, false}, {{100, 200, 540, 960}, false}},
      {"fullscreen is kept", WindowPlacement{{100, 200, 540, 960}, true}, {{100, 200, 540, 960}, true}},
      {"on the second screen", WindowPlacement{{1000, 50, 450, 800}, false}, {{1000, 50, 450, 800}, false}},
      {"negative size: the default size where it was",
       WindowPlacement{{100, 200, -540, -960}, false},
       {{100, 200, 450, 800}, false}},
      {"a billion wide: the default size",
       WindowPlacement{{0, 0, 1'000'000'000, 800}, false},
       {{0, 0, 450, 800}, false}},
      {"taller than its screen: shrunk to fit, same shape",
       WindowPlacement{{1000, 0, 900, 1600}, false},
       {{1000, 0, 607, 1080}, false}},
      {"hanging over the bottom edge: pulled in",
       WindowPlacement{{300, 1000, 540, 960}, false},
       {{300, 540, 540, 960}, false}},
      {"hanging over the second screen's right edge: pulled in",
       WindowPlacement{{2500, 100, 450, 800}, false},
       {{2370, 100, 450, 800}, false}},
      {"on a monitor that is gone: centred on the first",
       WindowPlacement{{5000, 3000, 450, 800}, false},
       {{225, 350, 450, 800}, false}},
      {"at the ends of int: centred on the first",
       WindowPlacement{{INT_MAX, INT_MIN, 450, 800}, false},
       {{225, 350, 450, 800}, false}},
  };
  for (const Case& c : cases) {
    const WindowPlacement got = app::WindowRecord::Fit(c.stored, kScreens, kDefault);
    EXPECT_EQ(got, c.expected) << c.what;
    // Checked apart from the expected values, so a row added with a wrong expectation still can't
    // let an empty window through.
    EXPECT_TRUE(got.window.width > 0 && got.window.height > 0) << c.what;
  }
}

TEST(WindowRecordTest, TheRecordRoundTripsThroughTheProfileAndOnlyOneIsFullscreen) {
  const auto dir = std::filesystem::temp_directory_path() / ("splinter-window-record-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(engine::PlayerPrefs::Open(dir));
  EXPECT_EQ(app::WindowRecord::Read(), std::nullopt) << "a fresh profile has none";
  const WindowPlacement kept{{12, 34, 540, 960}, true};
  app::WindowRecord::Write(kept);
  EXPECT_EQ(app::WindowRecord::Read(), kept);
  // Overwrites only the flag, with a value Write's true or false wouldn't give, so reading any
  // non-zero number as true would fail here.
  engine::PlayerPrefs::SetInt(app::WindowRecord::kFullscreen, 7);
  EXPECT_FALSE(app::WindowRecord::Read()->fullscreen) << "a stored flag is true only when it is exactly 1";
  // The profile is closed before its folder is removed, so the store isn't left open on files that
  // are gone.
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
