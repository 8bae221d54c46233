// What the application tells the engine at start: window or not, logical screen, folders.
#pragma once
#include <filesystem>
#include <string>

namespace engine {

struct EngineConfig {
  bool headless = true;
  int width = 450;  // logical portrait size
  int height = 800;
  std::filesystem::path assetsDir;       // empty: <source>/assets
  std::filesystem::path rasterCacheDir;  // rasterised pictures kept across launches; empty: none
  std::string appIdentifier;             // the app's store id ("com.example.game"), set by the app
  std::string appName;                   // names the app's folders ("splinter")
  std::string windowTitle;               // empty: the app's name
};

}  // namespace engine
