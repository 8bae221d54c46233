// --record writes a played game's input as a script that replays it to the same state: a
// player's bug report becomes a reproducer.
#include <gtest/gtest.h>

#include <string>

#include "app/ScriptRunner.h"
#include "tests/app/SplinterRun.h"

namespace {

using app::Script;
using app::ScriptRunner;
using app_test::SplinterRun;

// Parses one script holding every kind of setting next to two timed actions, and checks that each
// value arrives unchanged in settings, with the actions kept apart.
TEST(ScriptSettingsTest, AScriptCarriesTheSettingsOfItsRun) {
  const Script s = ScriptRunner::Parse(
      "seed 18446744073709551615\n"
      "now 1800000000.25\n"
      "scene GameScene\n"
      "start-stage 5\n"
      "autoplay\n"
      "pref Player's Apple=-12\n"
      "pref-text Note=a=b\n"
      "at 1 down 0.5 0.8\n"
      "at 1.5 up 0.5 0.8\n",
      "rec.txt");
  ASSERT_TRUE(s.ok()) << s.errors.front();
  // This is 2^64 - 1, so a parser that went through a signed 64-bit integer or a double would not
  // return it exactly.
  EXPECT_EQ(s.settings.seed, 18446744073709551615ULL);
  // A quarter is exact in binary, so comparing with == is sound here; the fraction shows that the
  // clock is not cut to whole seconds.
  EXPECT_EQ(s.settings.now, 1800000000.25);
  EXPECT_EQ(s.settings.scene, "GameScene");
  EXPECT_EQ(s.settings.startStage, 5);
  EXPECT_TRUE(s.settings.autoplay);
  ASSERT_EQ(s.settings.prefs.size(), 1u);
  // The key holds a space and an apostrophe, so it must run up to the '=' and not end at the first
  // blank.
  EXPECT_EQ(s.settings.prefs[0], (std::pair<std::string, int>{"Player's Apple", -12}));
  ASSERT_EQ(s.settings.prefTexts.size(), 1u);
  // Only the first '=' separates key from value: "Note=a=b" gives "Note" and "a=b".
  EXPECT_EQ(s.settings.prefTexts[0], (std::pair<std::string, std::string>{"Note", "a=b"}));
  ASSERT_EQ(s.actions.size(), 2u) << "settings are not actions";
  EXPECT_EQ(s.actions[0].kind, app::ScriptAction::Kind::Down);
  EXPECT_EQ(s.actions[1].kind, app::ScriptAction::Kind::Up);
}

// Each bad line must give exactly one error, with the script's name and line number in front.
// 4294967296 is 2^32, which would wrap to 0 in 32 bits, so it has to be refused rather than
// narrowed.
TEST(ScriptSettingsTest, BadSettingsAreReportedWithTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"seed -1", "seed expects a whole number"},
      {"seed 1.5", "seed expects a whole number"},
      {"now soon", "now expects epoch seconds"},
      {"start-stage 0", "start-stage expects a stage number"},
      {"scene", "scene expects a scene name"},
      {"pref Apple", "pref expects KEY=VALUE"},
      {"pref Apple=many", "pref expects KEY=INT"},
      {"pref Apple=4294967296", "pref expects KEY=INT"},
      {"at 1 down 2 0", "down expects two screen fractions in 0..1"},
  };
  for (const auto& [line, message] : cases) {
    const Script s = ScriptRunner::Parse(std::string("autoplay\n") + line + "\n", "s.txt");
    ASSERT_EQ(s.errors.size(), 1u) << line;
    EXPECT_EQ(s.errors[0], std::string("s.txt:2: ") + message) << line;
  }
}

// A session played from a script (clicks, taps, a held press, the back key) on a profile with
// apples is recorded; the recording alone, on a fresh profile with no flags but --headless and
// --frames, replays to the same dump and the same picture, byte for byte.
TEST(RecordReplayTest, ARecordingReplaysToTheSameDumpAndPicture) {
  SplinterRun run;
  const auto play = run.Write("play.txt",
                              "at 1.0 click OnPlayClick\n"
                              "at 3.2 tap 0.5 0.8\n"
                              "at 3.6 tap 0.5 0.8\n"
                              "at 4.1 down 0.5 0.8\n"
                              "at 4.3 up 0.5 0.8\n"
                              "at 6 key back\n");
  const auto rec = run.dir / "rec.txt";
  ASSERT_EQ(run.Run("--seed 5 --now 1800000000 --frames 900 --pref \"Player's Apple=77\" --script " + play.string() +
                        " --record " + rec.string() + " --dump-state " + (run.dir / "a.json").string() +
                        " --screenshot 800:" + (run.dir / "a.png").string(),
                    "played"),
            0)
      << run.err();
  const std::string recording = SplinterRun::Read(rec);
  // The newline is part of the search, so a longer number such as "seed 50" would not match.
  EXPECT_NE(recording.find("seed 5\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("pref Player's Apple=77\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("click OnPlayClick\n"), std::string::npos) << recording;
  // The other profile name matters: on "played" the stored apples could hide a recording that lost
  // its pref line.
  ASSERT_EQ(run.Run("--frames 900 --script " + rec.string() + " --dump-state " + (run.dir / "b.json").string() +
                        " --screenshot 800:" + (run.dir / "b.png").string(),
                    "replayed"),
            0)
      << run.err();
  const std::string played = SplinterRun::Read(run.dir / "a.json");
  EXPECT_EQ(played, SplinterRun::Read(run.dir / "b.json")) << recording;
  // Compared inside EXPECT_TRUE so that a mismatch does not print the PNG bytes.
  EXPECT_TRUE(SplinterRun::Read(run.dir / "a.png") == SplinterRun::Read(run.dir / "b.png")) << "the pictures differ";
  const nlohmann::json d = nlohmann::json::parse(played);
  // Two runs stuck on the home screen would also match each other; this shows that the recorded
  // session reached play.
  EXPECT_EQ(d["scene"], "GameScene");
  EXPECT_GE(d["Apple"].get<int>(), 77) << "the profile it was played on";
}

TEST(RecordReplayTest, ARecordingWithoutAFileIsRefused) {
  SplinterRun run;
  EXPECT_EQ(run.Run("--frames 2 --record"), 2);
  // A profile in use also exits with 2, so the message is what ties the refusal to --record.
  EXPECT_NE(run.err().find("--record needs a FILE"), std::string::npos) << run.err();
}

}  // namespace
