#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/StagedStart.h"

namespace {

// Each stage answers from its own list of outcomes in turn (kNext once the list is used up) and
// writes its letter each time it runs.
struct StagedCase {
  const char* name;
  std::vector<std::vector<int>> outcomes;
  std::string ran;
  std::optional<int> exitCode;
  size_t done;
};

TEST(StagedStartTest, RunsTheStagesInOrderRepeatsPiecesAndStopsAtTheFirstExitCode) {
  using S = app::StagedStart;
  const StagedCase cases[] = {
      {"every stage goes on", {{S::kNext}, {S::kNext}, {S::kNext}}, "abc", std::nullopt, 3},
      {"a stage in pieces runs again",
       {{S::kNext}, {S::kAgain, S::kAgain, S::kNext}, {S::kNext}},
       "abbbc",
       std::nullopt,
       3},
      {"a stage that stops ends the start", {{S::kNext}, {2}, {S::kNext}}, "ab", 2, 1},
      {"exit code 0 stops too", {{0}, {S::kNext}}, "a", 0, 0},
      {"a piece that stops", {{S::kAgain, 2}, {S::kNext}}, "aa", 2, 0},
      {"no stages", {}, "", std::nullopt, 0},
  };
  for (const StagedCase& c : cases) {
    std::string ran;
    std::vector<std::deque<int>> left;
    for (const auto& outcomes : c.outcomes) left.emplace_back(outcomes.begin(), outcomes.end());
    S start;
    for (size_t i = 0; i < left.size(); ++i) {
      start.Add([&ran, &left, i] {
        ran += static_cast<char>('a' + i);
        if (left[i].empty()) return S::kNext;
        const int outcome = left[i].front();
        left[i].pop_front();
        return outcome;
      });
    }
    EXPECT_EQ(start.RunAll(), c.exitCode) << c.name;
    // Once stopped or done, nothing more runs.
    EXPECT_FALSE(start.RunNext()) << c.name;
    EXPECT_EQ(ran, c.ran) << c.name;
    EXPECT_EQ(start.done(), c.done) << c.name;
    EXPECT_EQ(start.size(), c.outcomes.size()) << c.name;
  }
}

}  // namespace
