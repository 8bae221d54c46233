// The real binary, headless, for the back key, the toast and the apple counter.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/engine/render/RenderFixture.h"
#include "tests/support/SplinterBinary.h"

namespace fs = std::filesystem;
using testing_support::PixelAt;
using testing_support::Rgba;
using testing_support::SurfacePtr;

namespace {

// Each test runs the whole program as a separate process and judges it by its exit code, its
// printed output, its JSON state dump and its screenshots.
class SupportAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders. Anything left under the same name is removed first, so each test starts with no
    // profile.
    dir = fs::temp_directory_path() / ("splinter-support-app-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path Script(const std::string& name, const std::string& lines) {
    fs::path file = dir / name;
    // The stream is a temporary, closed at the end of the statement, so the script is fully
    // written before the game is started on it.
    std::ofstream(file) << lines;
    return file;
  }
  // Runs splinter headless on a profile of its own (`profile` names it) and a picture cache in
  // the test's folder; stdout and stderr both go to `output`. Returns the exit code.
  int Splinter(const std::string& profile, const std::string& args) {
    // The fixed seed and clock make two runs comparable. The line goes through a shell, so an
    // argument with a blank or an apostrophe must bring its own quotes, as the --pref values below
    // do.
    const std::string cmd = std::string(SplinterBinary()) + " --headless --seed 7 --now 1800000000 --profile " +
                            (dir / profile).string() + " --cache " + (dir / "cache").string() + " " + args + " >" +
                            (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    // system() gives a wait status, not an exit code. A run ended by a signal has no exit code and
    // becomes -1, which can't be mistaken for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  nlohmann::json Dump(const fs::path& file) {
    std::ifstream in(file);
    // With exceptions off, a missing or broken dump gives a discarded value instead of a throw, so
    // a test can check is_object() and print the game's output.
    return nlohmann::json::parse(in, nullptr, false);
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  fs::path dir;
  std::string output;
};

// At 60 frames a second the second press falls due at 2.0 s, after 120 frames. A frame count from
// 120 up to but not including 600 therefore means that this press ended the run, not the first one
// or the frame limit.
TEST_F(SupportAppTest, TwoBackPressesASecondApartQuitBeforeTheFrameLimit) {
  const fs::path script = Script("back.txt", "at 1.0 key back\nat 2.0 key back\n");
  const fs::path dump = dir / "state.json";
  ASSERT_EQ(Splinter("p", "--frames 600 --script " + script.string() + " --dump-state " + dump.string()), 0) << output;
  EXPECT_NE(output.find("quit"), std::string::npos) << output;
  EXPECT_EQ(Count(output, "Toast: Press again to exit game"), 1) << "the quitting press shows no toast\n" << output;
  const auto state = Dump(dump);
  ASSERT_TRUE(state.is_object()) << output;
  EXPECT_LT(state["frameCount"].get<int>(), 600) << "stopped by the second press, not by --frames";
  EXPECT_GE(state["frameCount"].get<int>(), 120);
}

// The message shows on its dark background, fitted to the text, in white letters.
TEST_F(SupportAppTest, ScreenshotShowsTheToastOnItsFittedBackground) {
  // The key comes up at about frame 61, so by frame 100 the toast has been up for some 0.65 s.
  const fs::path script = Script("back.txt", "at 1.0 key back\n");
  const fs::path withToast = dir / "toast.png", without = dir / "plain.png", dump = dir / "state.json";
  ASSERT_EQ(Splinter("a", "--frames 100 --script " + script.string() + " --screenshot 100:" + withToast.string() +
                              " --dump-state " + dump.string()),
            0)
      << output;
  const auto toast = Dump(dump)["toast"];
  ASSERT_TRUE(toast.is_object()) << output;
  EXPECT_TRUE(toast["isShowing"].get<bool>());
  EXPECT_EQ(toast["message"], "Press again to exit game");
  const auto& back = toast["background"];
  const float x = back[0], y = back[1], w = back[2], h = back[3];
  EXPECT_NEAR(w, toast["messageWidth"].get<float>() + 30, 0.5) << "the background fits the message";
  // The second run has the same seed, clock and frame but no key press, and a fresh profile, so
  // the toast should be the only difference between the two pictures.
  ASSERT_EQ(Splinter("b", "--frames 100 --screenshot 100:" + without.string()), 0) << output;

  SurfacePtr shown(IMG_Load(withToast.string().c_str())), plain(IMG_Load(without.string().c_str()));
  ASSERT_TRUE(shown && plain) << SDL_GetError();
  // One pixel per logical point lets the background rectangle from the dump be used directly as
  // pixel coordinates below.
  ASSERT_EQ(shown->w, 450) << "the screenshot is in logical points";
  int differ = 0, total = 0, dark = 0, white = 0, whiteBefore = 0;
  // Brightness from 0 to 255, weighted 3:6:1 for red, green and blue; pure white gives 2550 / 10 =
  // 255.
  auto luma = [](const Rgba& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; };
  // The inner part of the background, away from its rounded ends.
  for (int py = static_cast<int>(y + 4); py < static_cast<int>(y + h - 4); ++py)
    for (int px = static_cast<int>(x + h / 2); px < static_cast<int>(x + w - h / 2); ++px) {
      const Rgba a = PixelAt(shown.get(), px, py), b = PixelAt(plain.get(), px, py);
      ++total;
      differ += !a.Near(b, 12);
      dark += luma(a) < 40;
      white += luma(a) > 220;
      whiteBefore += luma(b) > 220;
    }
  // Guards the shares below: with an empty or tiny area they would say little.
  ASSERT_GT(total, 1000);
  EXPECT_GT(differ, total * 3 / 4) << differ << " of " << total << " pixels changed under the toast";
  EXPECT_GT(dark, total / 2) << "a dark background: " << dark << " of " << total;
  // Letters are thin strokes, so a fiftieth of the area is enough: 20 pixels out of 1000.
  EXPECT_GT(white, total / 50) << "white letters: " << white << " of " << total;
  // No pixel here was bright without the toast, so the white ones counted above belong to it and
  // not to the scene behind.
  EXPECT_EQ(whiteBefore, 0);
  // A point 30 above the middle of the background's top edge, clear of the toast, has to look the
  // same in both pictures.
  const Rgba above = PixelAt(shown.get(), static_cast<int>(x + w / 2), static_cast<int>(y - 30));
  EXPECT_TRUE(above.Near(PixelAt(plain.get(), static_cast<int>(x + w / 2), static_cast<int>(y - 30)), 2))
      << "nothing changes outside the toast: " << above;
}

// The counter shows the stored balance from the first frame, and the same label, through the
// play button's fade, in the play scene.
TEST_F(SupportAppTest, AppleLabelShowsTheBalanceInBothScenes) {
  // Two frames are enough because the label has to be right from the start, with no input and no
  // change of balance to refresh it.
  const fs::path dump = dir / "state.json";
  ASSERT_EQ(Splinter("p", "--pref \"Player's Apple=7\" --frames 2 --dump-state " + dump.string()), 0) << output;
  auto state = Dump(dump);
  EXPECT_EQ(state["scene"], "HomeScene");
  EXPECT_EQ(state["appleLabel"], "7");

  // The click at 0.5 s plus the fade ends at about 0.87 s, near frame 53, so 90 frames leave time
  // to spare. The run reuses profile "p" with 12 in place of 7, so a label left from the first run
  // would show.
  const fs::path script = Script("play.txt", "at 0.5 click OnPlayClick\n");
  ASSERT_EQ(Splinter("p", "--pref \"Player's Apple=12\" --frames 90 --script " + script.string() + " --dump-state " +
                              dump.string()),
            0)
      << output;
  state = Dump(dump);
  EXPECT_EQ(state["scene"], "GameScene") << "0.37 s of fade after the click at 0.5 s";
  EXPECT_EQ(state["appleLabel"], "12");
  EXPECT_EQ(state["Apple"], 12);
}

}  // namespace
