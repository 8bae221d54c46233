// Preference reader: any bytes as prefs.db open as a profile (moved aside when damaged) that
// reads and writes, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/Quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = fs::temp_directory_path() / ("splinter-fuzz-prefs-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "prefs.db", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::PlayerPrefs::Open(dir);
  for (const char* key : {"Player's Apple", "Level", "LastBonusTime", "", "a"}) {
    engine::PlayerPrefs::GetInt(key, 7);
    engine::PlayerPrefs::GetString(key, "x");
    engine::PlayerPrefs::HasKey(key);
  }
  engine::PlayerPrefs::SetInt("Player's Apple", 1);
  engine::PlayerPrefs::SetString("LastBonusTime", "0");
  engine::PlayerPrefs::Close();
  return 0;
}
