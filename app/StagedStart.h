// Start-up work as a list of short stages. The desktop runs them in one go; the page runs one a
// pass of its loop, so between them the browser has control (it paints the loading screen,
// answers input and sees no long task), and the loading bar moves with each.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace app {

class StagedStart {
 public:
  // A stage returns kNext to go on to the next stage, kAgain to be run again (a stage that does
  // its work in pieces), or the exit code to stop with.
  static constexpr int kNext = -1;
  static constexpr int kAgain = -2;
  using Stage = std::function<int()>;

  void Add(Stage stage) { _stages.push_back(std::move(stage)); }

  // Runs one stage (or one piece of it); false once every stage is done or one stopped.
  bool RunNext();
  // Every stage in turn; the exit code of the one that stopped, nothing when all are done.
  std::optional<int> RunAll();
  // The page: one stage a pass of the browser's loop, then `then` (which starts the frames);
  // when a stage stops, `stopped` instead and the loop ends. Returns at once; the stages live
  // on in the loop.
  void RunInPasses(std::function<void()> then, std::function<void()> stopped);

  std::optional<int> exitCode() const { return _exitCode; }
  // Stages done so far, of how many.
  size_t done() const { return _next; }
  size_t size() const { return _stages.size(); }

 private:
  std::vector<Stage> _stages;
  size_t _next = 0;
  std::optional<int> _exitCode;
};

}  // namespace app
