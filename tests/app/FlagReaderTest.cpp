// The browser's reader of the flags against CLI11's on the desktop: the same options from the same
// command line, and the same first message for a bad one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/FlagReader.h"

namespace {

// What one reader made of one command line, in a form two readers can be compared by.
struct Outcome {
  int exitCode = 0;
  std::string message;  // the first line written to standard error
  // Empty when the reader returned no options; Written always puts spaces between its fields, so
  // even default options differ from that.
  std::string options;  // every option read, written out
};

// Flattens the options into one string for comparison. A field left out here could differ between
// the two readers without failing the test, so a new option has to be added.
std::string Written(const app::AppOptions& o) {
  std::ostringstream s;
  // An unset optional is written as "-", which keeps a missing seed apart from seed 0, and a
  // missing --cache apart from --cache with an empty value.
  s << o.headless << ' ' << o.frames << ' ' << (o.seed ? std::to_string(*o.seed) : "-") << ' ' << o.profile << ' '
    << (o.cache ? o.cache->string() : "-") << ' ' << (o.now ? std::to_string(*o.now) : "-") << ' ' << o.scene << ' '
    << o.autoplay << ' ' << o.autoplayMiss << ' ' << o.startStage << ' ' << o.checkData << ' ' << o.script << ' '
    << o.dumpState << ' ' << o.record << ' ' << o.recordFile << ' ' << o.logLevel << ' ' << o.data << ' '
    << o.fullscreen << ' ' << o.services.analyticsReady << ' ' << o.services.ads.fill << ' '
    << o.services.ads.failFirst;
  // The words shot, pref and text keep the lists apart, so a pair stored in the wrong one changes
  // the string.
  for (const auto& [frame, file] : o.screenshots) s << " shot " << frame << ':' << file;
  for (const auto& [key, value] : o.prefs) s << " pref " << key << '=' << value;
  for (const auto& [key, text] : o.prefTexts) s << " text " << key << '=' << text;
  if (o.windowSize) s << " window " << o.windowSize->first << 'x' << o.windowSize->second;
  return s.str();
}

// Takes the reader as a function pointer, so both go through the same argv and the same capture.
// The pointers in argv borrow from args, which outlives the call.
Outcome Read(app::ParseResult (*read)(int, const char* const*), const std::vector<std::string>& args) {
  std::vector<const char*> argv{"splinter"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  testing::internal::CaptureStderr();
  const app::ParseResult r = read(static_cast<int>(argv.size()), argv.data());
  const std::string err = testing::internal::GetCapturedStderr();
  // Later lines of the error output are not compared. With no newline find gives npos and substr
  // keeps the whole text, so silence stays an empty message.
  return {r.exitCode, err.substr(0, err.find('\n')), r.options ? Written(*r.options) : ""};
}

TEST(FlagReaderTest, ReadsEveryCommandLineAsTheDesktopDoes) {
  // No expected results are listed: whatever ParseArgs does with a line is the answer. Several
  // values sit at a limit, such as 18446744073709551615, the largest unsigned 64-bit number, and
  // 2147483648, one past a 32-bit int. Lines with more than one bad flag check which fault is
  // reported first.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"--headless", "--frames", "120", "--seed", "18446744073709551615", "--autoplay", "--fullscreen"},
      {"--profile", "p", "--cache", "", "--now", "1800000000.5", "--scene", "GameScene", "--start-stage", "7"},
      {"--autoplay-miss", "0.25", "--check-data", "--script", "a.txt", "--dump-state", "out.json"},
      {"--autoplay-miss", "nan"},
      {"--autoplay-miss", "0x1"},
      {"--screenshot", "3:a.png", "--screenshot", "9:b.png", "--record", "r.txt", "--window", "450x800"},
      {"--record"},
      {"--record", "--seed", "4"},
      {"--pref", "Apple=120", "--pref-text", "Name=Ann = B", "--pref", "Keys=-3", "--pref-text", "Empty="},
      {"--ads", "fill=0.5,fail-first=3", "--analytics", "fail", "--log-level", "warn", "--data", "d"},
      {"--frames=5", "--headless", "--headless"},
      {"--no-such-flag"},
      {"--autoplay", "1"},
      {"--scene", "HomeScene", "x", "y"},
      {"--frames"},
      {"--frames="},
      {"--seed", "--frames", "3"},
      {"--pref"},
      {"--frames", "many"},
      {"--frames", "-5"},
      {"--frames", "99999999999999999999"},
      {"--seed", "-1"},
      {"--seed", "+3"},
      {"--seed", "1", "--seed", "2"},
      {"--start-stage", "0"},
      {"--start-stage", "2147483648"},
      {"--now", "1e20"},
      {"--now", "nan"},
      {"--autoplay-miss", "2"},
      {"--autoplay-miss", "0.5x"},
      {"--analytics", "maybe"},
      {"--log-level", "loud"},
      {"--window", "10x10"},
      {"--window", "abc"},
      {"--frames", "x", "--seed", "y", "--no-such-flag"},
      {"--no-such-flag", "--seed", "y"},
      {"--profile", ""},
      {"--screenshot", "0:shot.png"},
      {"--screenshot", "shot.png"},
      {"--ads", "fill=2"},
      {"--pref", "Apple"},
      {"--pref", "Apple=99999999999"},
      {"--pref-text", "NoEquals"},
  };
  for (const auto& line : lines) {
    std::string shown;
    // Brackets make an empty argument visible: --profile with an empty value shows as "
    // [--profile] []".
    for (const std::string& arg : line) shown += " [" + arg + "]";
    const Outcome desktop = Read(app::ParseArgs, line);
    const Outcome page = Read(app::ReadFlags, line);
    // EXPECT rather than ASSERT, so one mismatch does not hide those of the lines after it.
    EXPECT_EQ(page.exitCode, desktop.exitCode) << shown;
    EXPECT_EQ(page.message, desktop.message) << shown;
    EXPECT_EQ(page.options, desktop.options) << shown;
  }
}

}  // namespace
