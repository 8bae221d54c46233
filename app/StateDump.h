// The state written by --dump-state at exit: a JSON object with "frameCount", "time" and
// "scene", plus whatever the game registers under its own keys.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace app {

class StateDump {
 public:
  using Provider = std::function<nlohmann::json()>;

  // A later registration under the same key replaces the earlier one. Providers run at exit,
  // while the last scene's objects still exist.
  static void Register(std::string key, Provider provider);
  static void Unregister(const std::string& key);
  static void Clear();

  // A provider that throws leaves its key null and logs why.
  static nlohmann::json Collect();
  // Returns false (and logs) when the file cannot be written.
  static bool Write(const std::filesystem::path& file);

 private:
  static inline std::map<std::string, Provider> _providers;
};

}  // namespace app
