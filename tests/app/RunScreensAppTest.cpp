// The end of a run and a boss fight, played through the real binary with scripted input.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/SplinterRun.h"

namespace {

namespace fs = std::filesystem;

class RunScreensAppTest : public ::testing::Test {
 protected:
  // Rapid taps high on the screen (never on a button) until the run ends, then `finish`.
  fs::path TapsThen(const std::string& finish) {
    std::string script;
    for (int i = 0; i < 600; ++i) script += "at " + std::to_string(1.0 + i * 0.05) + " tap 0.5 0.3\n";
    return run.Write("taps.txt", script + finish + "\n");
  }
  nlohmann::json Play(const std::string& args) {
    const fs::path dump = run.dir / "state.json";
    EXPECT_EQ(run.Run("--scene GameScene --seed 5 " + args + " --dump-state " + dump.string()), 0) << run.err();
    return run.ReadJson(dump);
  }
  app_test::SplinterRun run;
};

TEST_F(RunScreensAppTest, RapidTapsEndOnTheGameOverView) {
  const auto state = Play("--frames 2200 --script " + TapsThen("").string());
  ASSERT_TRUE(state.contains("panels")) << state.dump();
  const auto& panels = state["panels"];
  EXPECT_EQ(panels["gameOverView"], true);
  EXPECT_EQ(panels["adsShowView"], false) << "no video is loaded, so no continue offer";
  EXPECT_EQ(panels["SkipLevelButton"], false);
  EXPECT_GE(state["HighScore"].get<int>(), state["score"].get<int>());
  EXPECT_EQ(panels["gameOverSocreLbl"], std::to_string(state["score"].get<int>()));
  EXPECT_EQ(panels["gameOverStageLbl"], "Stage " + std::to_string(state["Stage"].get<int>()));
}

TEST_F(RunScreensAppTest, TheGameOverButtonsRestartOrGoHome) {
  auto state = Play("--frames 2300 --script " + TapsThen("at 37 click RestartGame").string());
  EXPECT_EQ(state["scene"], "GameScene");
  EXPECT_EQ(state["panels"]["gameOverView"], false);
  EXPECT_EQ(state["isGameOver"], false);
  state = Play("--frames 2300 --script " + TapsThen("at 37 click BackToHome").string());
  EXPECT_EQ(state["scene"], "HomeScene");
}

TEST_F(RunScreensAppTest, ABossWonThroughStageFiveAwardsXp) {
  const fs::path skip = run.Write("skip.txt", "at 0.5 click SkipLevelButton\n");
  auto state = Play("--start-stage 4 --frames 60 --script " + skip.string());
  EXPECT_EQ(state["panels"]["bossFightStart"], true);
  // Rated already, so no rate prompt holds the end screen for its continue button.
  state = Play("--start-stage 4 --autoplay --pref rate_game=1 --frames 800 --script " + skip.string());
  EXPECT_EQ(state["panels"]["bossFightEnd"], true);
  EXPECT_EQ(state["XP"], 10);
  EXPECT_EQ(state["TotalBosses"], 2);
}

}  // namespace
