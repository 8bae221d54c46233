/*
 * Follows scripted input from its text to its effect on the engine and the game. Parse and Load
 * turn text into actions in firing order, or into error messages that name the file and, for a bad
 * line, its number. A ScriptRunner then takes the actions, is attached to the engine, and plays
 * them as frames advance. The tests compare the frame numbers of presses, clicks and key releases,
 * which relies on a fixed step of 1/60 s with the first frame at time 0. The last test plays a tap
 * in the real play scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "engine/core/SourceDir.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/knife/Knife.h"
#include "game/run/GamePlayManager.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/GameFixture.h"

using namespace engine;
using app::Script;
using app::ScriptAction;
using app::ScriptRunner;

namespace {

TEST(ScriptParseTest, ReadsEveryActionInFiringOrder) {
  const Script s = ScriptRunner::Parse(
      "# warm up\n"
      "\n"
      "at 1.5 tap 0.5 0.8\n"
      "   at 2 key back\n"
      "at 0.25 click Play Button \n"
      "at 1.5 key escape\n",
      "run.txt");
  ASSERT_TRUE(s.ok()) << s.errors.front();
  ASSERT_EQ(s.actions.size(), 4u);
  const ScriptAction& click = s.actions[0];
  EXPECT_EQ(click.kind, ScriptAction::Kind::Click);
  EXPECT_EQ(click.target, "Play Button") << "the rest of the line is the name";
  EXPECT_EQ(click.line, 5);
  const ScriptAction& tap = s.actions[1];
  EXPECT_EQ(tap.kind, ScriptAction::Kind::Tap);
  EXPECT_DOUBLE_EQ(tap.atSeconds, 1.5);
  EXPECT_EQ(tap.screenFraction, (Vec2{0.5f, 0.8f}));
  EXPECT_EQ(s.actions[2].line, 6) << "same time: file order";
  EXPECT_EQ(s.actions[3].kind, ScriptAction::Kind::Key);
  // This is the "key back" line: "back" and "escape" both name the Escape key.
  EXPECT_EQ(s.actions[3].key, KeyCode::Escape);
}

// The messages are compared whole, so a change of wording in the parser, or a new key or action in
// its lists, has to be made here too.
TEST(ScriptParseTest, BadLinesAreReportedWithTheirLineNumber) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"tap 0.5 0.5", "expected \"at SECONDS ACTION ...\""},
      {"at soon tap 0.5 0.5", "\"soon\" is not a time in seconds"},
      {"at -1 tap 0 0", "\"-1\" is not a time in seconds"},
      {"at 1", "expected \"at SECONDS ACTION ...\""},
      {"at 1 tap 0.5", "tap expects two screen fractions in 0..1"},
      {"at 1 tap 1.5 0.5", "tap expects two screen fractions in 0..1"},
      {"at 1 tap 0.5 0.5 0.5", "tap expects two screen fractions in 0..1"},
      {"at 1 key home", "key expects one of back, escape, space, return, up, down, left, right, tab, backtab"},
      {"at 1 click", "click expects an object name"},
      {"at 1 jump", "unknown action \"jump\" (expected tap, down, up, key or click)"},
  };
  for (const Case& c : cases) {
    const Script s = ScriptRunner::Parse(std::string("at 0 key back\n") + c.line + "\n", "s.txt");
    ASSERT_EQ(s.errors.size(), 1u) << c.line;
    EXPECT_EQ(s.errors[0], std::string("s.txt:2: ") + c.message) << c.line;
  }
  // Parsing goes on after a bad line, and the comment between the two still counts as a line: the
  // errors are on 1 and 3.
  const Script many = ScriptRunner::Parse("at x tap 0 0\n# fine\nat 1 fly\n", "m.txt");
  EXPECT_EQ(many.errors,
            (std::vector<std::string>{"m.txt:1: \"x\" is not a time in seconds",
                                      "m.txt:3: unknown action \"fly\" (expected tap, down, up, key or click)"}));
}

// Load reports a file it can't read in the same `errors` list as bad lines, with no line number,
// so a caller has one place to check.
TEST(ScriptParseTest, UnreadableFileOrFolderIsOneError) {
  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent/run.txt", "/nonexistent/run.txt: cannot read the script: No such file or directory"},
      {engine::SourceDir(), std::string(engine::SourceDir()) + ": is a folder, not a script"},
  };
  for (const auto& [file, message] : cases) {
    const Script s = ScriptRunner::Load(file);
    ASSERT_EQ(s.errors.size(), 1u) << file;
    EXPECT_EQ(s.errors[0], message);
  }
}

TEST(ScriptParseTest, ManyBadLinesAreToldAsTheFirstTwentyAndACount) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += i == 5 ? "at 1 key back\n" : "nonsense\n";
  const Script s = ScriptRunner::Parse(text, "bad.txt");
  // The one extra entry is the closing count, which keeps the list short however long the bad file
  // is.
  ASSERT_EQ(s.errors.size(), Script::kShownErrors + 1);
  EXPECT_EQ(s.errors[0], "bad.txt:1: expected \"at SECONDS ACTION ...\"");
  EXPECT_EQ(s.errors[Script::kShownErrors - 1], "bad.txt:21: expected \"at SECONDS ACTION ...\"");
  EXPECT_EQ(s.errors.back(), "bad.txt: 99979 more bad lines not shown (99999 in all)");
  EXPECT_EQ(s.actions.size(), 1u);
}

// Records what the game would see: frames with a press, whether it was over the UI, and
// frames where the back key came up.
struct GameProbe : Component {
  std::vector<uint64_t> pressFrames, backFrames;
  // Runs in step with `pressFrames`: entry i tells whether press i was over the UI.
  std::vector<bool> pressOverUi;
  void Update() override {
    if (Input::GetMouseButtonDown(0)) {
      pressFrames.push_back(Time::frameCount());
      pressOverUi.push_back(EventSystem::IsPointerOverUI());
    }
    if (Input::BackKeyReleased()) backFrames.push_back(Time::frameCount());
  }
};

// Sets up one button and one probe, so a test can tell input the UI took from input the game saw.
// Both note Time::frameCount(), so their lists can be compared frame by frame.
class ScriptRunnerTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    // On a 450 x 800 screen (0.5, 0.8) is the point (225, 640), inside x 100 to 350 and y 600 to
    // 690. Move the button and the taps in these tests miss it.
    button = MakeButton("PlayButton", canvas, {100, 600, 250, 90});  // holds (0.5, 0.8) of the screen
    button->onClick.AddListener([this] { clickFrames.push_back(Time::frameCount()); });
    probe = CreateObject("Game")->AddComponent<GameProbe>();
  }
  // Plays `text` for `seconds` of game time. A script that doesn't parse fails the test here, but
  // the ASSERT leaves only this helper, so the caller's own checks still run.
  void Run(const char* text, double seconds) {
    Script s = ScriptRunner::Parse(text, "test");
    ASSERT_TRUE(s.ok()) << s.errors.front();
    // Held in the fixture, not in a local, so the runner lives on after Run returns and a test can
    // still ask it finished().
    runner = std::make_unique<ScriptRunner>(std::move(s.actions));
    runner->Attach(*eng);
    Seconds(seconds);
  }
  Object* canvas = nullptr;
  Button* button = nullptr;
  GameProbe* probe = nullptr;
  std::vector<uint64_t> clickFrames;
  std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptRunnerTest, TapOnAButtonClicksItAndIsOverTheUi) {
  Run("at 0.5 tap 0.5 0.8\n", 1);
  // Frame 31 is the first whose game time (30/60 s) reaches 0.5 s; the release comes a frame later.
  EXPECT_EQ(probe->pressFrames, (std::vector<uint64_t>{31}));
  EXPECT_EQ(probe->pressOverUi, (std::vector<bool>{true})) << "what the game reads to throw nothing";
  EXPECT_EQ(clickFrames, (std::vector<uint64_t>{32}));
  EXPECT_TRUE(runner->finished());
}

// The times fall on 6/60 s and 12/60 s. Frame 1 is at time 0, so the presses come on frames 7 and
// 13.
TEST_F(ScriptRunnerTest, TapAwayFromTheUiReachesTheGame) {
  Run("at 0.1 tap 0.5 0.3\nat 0.2 tap 0.5 0.3\n", 0.5);
  EXPECT_EQ(probe->pressFrames, (std::vector<uint64_t>{7, 13}));
  EXPECT_EQ(probe->pressOverUi, (std::vector<bool>{false, false}));
  EXPECT_TRUE(clickFrames.empty());
}

TEST_F(ScriptRunnerTest, ClickByNameRunsTheActiveButton) {
  // Has the same name as the fixture's button but is switched off, so a lookup by name alone could
  // pick the wrong one.
  Button* hidden = MakeButton("PlayButton", canvas, {0, 0, 10, 10});
  int hiddenClicks = 0;
  hidden->onClick.AddListener([&] { ++hiddenClicks; });
  hidden->gameObject().SetActive(false);
  // The second click matches no button, so the only click recorded is the one on frame 1.
  Run("at 0 click PlayButton\nat 0.1 click NoSuchButton\n", 0.5);
  EXPECT_EQ(clickFrames, (std::vector<uint64_t>{1}));
  EXPECT_EQ(hiddenClicks, 0);
  EXPECT_TRUE(probe->pressFrames.empty()) << "a scripted click is not a tap";
}

// The release is seen on the very frame the action is due, 60/60 s or frame 61, whereas a tap's
// release comes one frame after its press.
TEST_F(ScriptRunnerTest, BackKeyIsReleasedOnItsFrame) {
  Run("at 1 key back\n", 1.5);
  EXPECT_EQ(probe->backFrames, (std::vector<uint64_t>{61}));
}

// Attach has to add its handler to onFrameStart, not replace those connected before. 0.1 s is 6
// frames, hence 6 calls, and the script's own click still runs.
TEST_F(ScriptRunnerTest, AttachKeepsTheHandlerAlreadyThere) {
  int calls = 0;
  const auto earlier = eng->onFrameStart.Connect([&] { ++calls; });
  Run("at 0 click PlayButton\n", 0.1);
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(clickFrames.size(), 1u);
}

// The same tap on the play scene's own skip button: its press is the button's, not the game's (no
// knife leaves on the press frame), and its release clicks it (the next stage).
class ScriptOnThePlaySceneTest : public testing_support::GameSceneTest {};

TEST_F(ScriptOnThePlaySceneTest, ATapOnTheSkipButtonClicksItAndThrowsNothing) {
  StartGame();  // frame 1
  Object* skip = world().Find("SkipLevelButton");
  ASSERT_TRUE(skip);
  // The tap is worked out from where the layout put the button, as a fraction of the screen, so
  // the test still holds when the button moves. A centre at x 225 on a screen 450 wide gives 0.5.
  const Vec2 at = skip->GetComponent<RectTransform>()->ScreenRect().Center();
  const Vec2 screen = Canvas::ScreenSize();
  Script s = ScriptRunner::Parse(
      "at 1 tap " + std::to_string(at.x / screen.x) + " " + std::to_string(at.y / screen.y) + "\n", "test");
  ASSERT_TRUE(s.ok()) << s.errors.front();
  ScriptRunner runner(std::move(s.actions));
  runner.Attach(*eng);
  game::GamePlayManager& gm = *game::GamePlayManager::instance;
  const int stage = game::GameManager::Stage();
  Seconds(1);  // to frame 61, the press; the release comes a frame later
  ASSERT_TRUE(gm.currentKnife);
  // Has to be checked now, between press and release: the release moves the game on to the next
  // stage.
  EXPECT_FALSE(gm.currentKnife->isFire) << "the press on the skip button threw the knife";
  Frames(5);
  EXPECT_EQ(game::GameManager::Stage(), stage + 1) << "the release clicks the skip button";
  EXPECT_TRUE(runner.finished());
}

}  // namespace
