// The real binary, headless, played with the keyboard alone.
#include <gtest/gtest.h>

#include "tests/app/SplinterRun.h"

namespace {

// Down walks the focus ring from the gift to PLAY, Return presses it; in play Space, Up and
// Return throw (the ring went with the home screen), and Escape twice quits.
TEST(KeysAppTest, KeysAlonePlayARunFromTheHomeScreenAndQuit) {
  app_test::SplinterRun run;
  const auto script = run.Write("keys.txt",
                                "at 1.0 key down\nat 1.2 key down\nat 1.4 key down\nat 1.6 key return\n"
                                "at 3.0 key space\nat 3.6 key up\nat 4.2 key return\n"
                                "at 5.0 key back\nat 5.5 key back\n");
  const auto dump = run.dir / "state.json";
  ASSERT_EQ(
      run.Run("--seed 7 --now 1800000000 --frames 900 --script " + script.string() + " --dump-state " + dump.string()),
      0)
      << run.err();
  const auto state = run.ReadJson(dump);
  ASSERT_TRUE(state.is_object()) << run.err();
  EXPECT_EQ(state["scene"], "GameScene") << "Return on PLAY starts a run";
  EXPECT_EQ(state["score"], 3) << "one knife stuck for each throw key";
  EXPECT_LT(state["frameCount"].get<int>(), 900) << "quit by the second Escape, not by --frames";
}

}  // namespace
