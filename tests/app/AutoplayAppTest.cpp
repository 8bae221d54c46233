// Autoplay from the home screen acts as a player on every screen: it takes the gift, plays, and
// after a game over goes home and plays again; --autoplay-miss makes it lose now and then.
#include <gtest/gtest.h>

#include <regex>

#include "tests/app/SplinterRun.h"

namespace {

using app_test::SplinterRun;

int Count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

TEST(AutoplayAppTest, FromTheHomeScreenItTakesTheGiftPlaysAndComesBack) {
  SplinterRun run;
  const auto dump = run.dir / "d.json";
  ASSERT_EQ(
      run.Run("--seed 7 --autoplay --autoplay-miss 0.2 --now 1800000000 --frames 9000 --dump-state " + dump.string()),
      0)
      << run.err();
  const std::string log = run.err() + run.out();
  EXPECT_EQ(Count(log, "Toast: You got \\d+ Oranges"), 1) << "the gift, taken once";
  const int games = Count(log, "Game over at stage");
  EXPECT_GE(games, 2) << "a bot that misses a fifth of its throws loses";
  EXPECT_GE(Count(log, "Scene \"HomeScene\" loaded"), 2) << "home after a game over";
  EXPECT_GE(Count(log, "Scene \"GameScene\" loaded"), 2) << "and PLAY again";
  const nlohmann::json d = run.ReadJson(dump);
  EXPECT_GT(d["Apple"].get<int>(), 0);
}

TEST(AutoplayAppTest, WithoutMissesItLosesNoRunOnTheFirstStages) {
  SplinterRun run;
  ASSERT_EQ(run.Run("--seed 7 --autoplay --scene GameScene --frames 3000"), 0) << run.err();
  EXPECT_EQ(Count(run.err() + run.out(), "Game over at stage"), 0);
}

}  // namespace
