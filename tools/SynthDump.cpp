// Writes every sound recipe of the game to WAV files in a folder, for listening and measuring.
// Build from the repository root (no CMake):
//   g++ -std=c++20 -O2 -Wall -Wextra -I. tools/SynthDump.cpp engine/audio/Synth*.cpp
//       engine/core/Contract.cpp game/support/SoundRecipes.cpp
//       $(pkg-config --cflags --libs spdlog fmt) -o build/SynthDump     (one line)
// Use: build/SynthDump OUT_DIR [VARIANTS]   (VARIANTS per recipe, default 1: name.wav, name_1.wav …)
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/Synth.h"
#include "game/support/SoundRecipes.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    spdlog::error("usage: {} OUT_DIR [VARIANTS]", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const int variants = argc == 3 ? std::atoi(argv[2]) : 1;
  if (variants < 1) {
    spdlog::error("VARIANTS must be a positive whole number, got '{}'", argv[2]);
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) {
    spdlog::error("cannot create {}: {}", out.string(), error.message());
    return 2;
  }
  game::RegisterSoundRecipes();
  for (const std::string& name : engine::Synth::RecipeNames()) {
    for (int v = 0; v < variants; ++v) {
      const engine::PcmBuffer pcm = engine::Synth::Make(name, static_cast<uint32_t>(v));
      const std::vector<uint8_t> wav = engine::Synth::ToWav(pcm);
      const auto file = out / (v == 0 ? name + ".wav" : name + "_" + std::to_string(v) + ".wav");
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
      spdlog::info("{} {:.3f} s, {} channel(s)", file.string(), pcm.DurationSeconds(), pcm.channels);
    }
  }
  return 0;
}
