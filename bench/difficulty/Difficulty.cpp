// Plays many runs of the real play scene headless with a human-like bot of one skill and
// writes, per run, the throws each cleared stage took and the stage the run ended on, as JSON
// lines. bench/difficulty.sh runs it for three skills and prints the table.
//
//   splinter_difficulty --skill NAME --runs N --seed S [--cap STAGE] --out FILE.jsonl
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "bench/GameSession.h"
#include "bench/difficulty/HumanPlayer.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "game/run/GamePlayManager.h"
#include "game/run/RewardBoxBot.h"

namespace {

const std::vector<bench::Skill>& Skills() {
  static const std::vector<bench::Skill> skills = {
      {"steady", 0.20f, 0.20f, 0.060f},
      // No human: acts on the log of one frame ago and taps without error. The upper bound.
      {"reflex", 0.017f, 0.0f, 0.0f},
      {"casual", 0.25f, 0.25f, 0.100f},
      {"novice", 0.32f, 0.30f, 0.150f},
  };
  return skills;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Splinter difficulty runs"};
  std::string skillName = "casual";
  int runs = 50;
  uint64_t seed = 1;
  int cap = 60;
  std::string out;
  cli.add_option("--skill", skillName, "steady, casual, novice (people) or reflex (no delay, no error)")
      ->check(CLI::IsMember({"steady", "casual", "novice", "reflex"}));
  cli.add_option("--runs", runs, "runs to play")->check(CLI::Range(1, 100000));
  cli.add_option("--seed", seed, "seed of the game and the bot");
  cli.add_option("--cap", cap, "a run that clears this stage ends there")->check(CLI::Range(1, 1000));
  cli.add_option("--out", out, "JSON lines file")->required();
  CLI11_PARSE(cli, argc, argv);
  spdlog::set_level(spdlog::level::warn);

  bench::Skill skill;
  for (const bench::Skill& s : Skills())
    if (s.name == skillName) skill = s;
  std::vector<bench::RunRecord> records;
  engine::Rng botRng(seed * 7919 + 17);
  bench::GameSession session({}, seed);
  engine::SceneManager::LoadScene("GameScene");
  // Each frame, the controller of the scene in play gets the bot's hands if it has none yet
  // (a restart builds a new scene).
  const long frameCap = static_cast<long>(runs) * 60L * 60L * 20L;
  for (long frame = 0; frame < frameCap && static_cast<int>(records.size()) < runs; ++frame) {
    session.engine().Frame();
    game::GamePlayManager* gm = game::GamePlayManager::instance.get();
    if (gm && !gm->gameObject().GetComponent<bench::HumanPlayer>()) {
      auto* hand = gm->gameObject().AddComponent<bench::HumanPlayer>();
      hand->skill = skill;
      hand->stageCap = cap;
      hand->records = &records;
      hand->rng = &botRng;
      gm->gameObject().AddComponent<game::RewardBoxBot>();
    }
  }
  std::ofstream file(out);
  for (const bench::RunRecord& r : records)
    file << nlohmann::json{{"skill", skill.name},
                           {"seed", seed},
                           {"lastStage", r.lastStage},
                           {"throws", r.throwsPerStage},
                           {"seconds", r.secondsPerStage}}
                .dump()
         << "\n";
  if (!file) {
    std::cerr << out << ": cannot be written\n";
    return 1;
  }
  std::cout << skill.name << " seed " << seed << ": " << records.size() << " runs\n";
  return static_cast<int>(records.size()) == runs ? 0 : 1;
}
