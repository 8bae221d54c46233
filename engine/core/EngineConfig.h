// What the application tells the engine at start: window or not, logical screen, folders.
#pragma once
#include <filesystem>
#include <string>

namespace engine {

struct EngineConfig {
  bool headless = true;
  int width = 450;  // logical portrait size
  int height = 800;
  std::filesystem::path assetsDir;  // empty: <source>/assets
  std::filesystem::path rasterCacheDir;  // rasterised pictures kept across launches; empty: none
  std::string appIdentifier = "com.splinterstudio.splinter";
};

}  // namespace engine
