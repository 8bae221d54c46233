// Writes every sound recipe of the game to WAV files in a folder, for listening and measuring.
// Build from the repository root (no CMake):
//   g++ -std=c++20 -O2 -Wall -Wextra -I. tools/SynthDump.cpp engine/audio/Synth*.cpp
//       engine/core/Contract.cpp game/support/SoundRecipes.cpp game/support/Music[RSTW]*.cpp
//       $(pkg-config --cflags --libs spdlog fmt) -o build/SynthDump     (one line)
// Use: build/SynthDump OUT_DIR [VARIANTS]   (VARIANTS per recipe, default 1: name.wav, name-1.wav …;
// a hyphen, as recipe names end in digits of their own: "boss_start_2")
// A theme's pieces ("music_home#0", …) are written joined, as one file ("music_home.wav"), in one
// variant only: the game plays no other.
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "game/support/MusicRecipes.h"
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
  std::vector<std::string> names;
  for (const std::string& name : engine::Synth::RecipeNames()) {
    const std::string whole(game::PieceOf(name));
    if (whole.empty() || names.empty() || names.back() != whole) names.push_back(whole.empty() ? name : whole);
  }
  for (const std::string& name : names) {
    const int made = engine::Synth::Has(name) ? variants : 1;
    for (int v = 0; v < made; ++v) {
      engine::PcmBuffer pcm =
          engine::Synth::Has(name) ? engine::Synth::Make(name, static_cast<uint32_t>(v)) : engine::PcmBuffer{};
      for (int piece = 0; !engine::Synth::Has(name) && piece < game::kThemePieces; ++piece) {
        const engine::PcmBuffer part = engine::Synth::Make(name + "#" + std::to_string(piece));
        pcm.channels = part.channels;
        pcm.samples.insert(pcm.samples.end(), part.samples.begin(), part.samples.end());
      }
      const std::vector<uint8_t> wav = engine::Synth::ToWav(pcm);
      const auto file = out / (v == 0 ? name + ".wav" : name + "-" + std::to_string(v) + ".wav");
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
      spdlog::info("{} {:.3f} s, {} channel(s)", file.string(), pcm.DurationSeconds(), pcm.channels);
    }
  }
  return 0;
}
