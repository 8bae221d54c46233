/*
 * Builds one JSON object from engine values and registered callbacks, then writes it as indented
 * text. The callbacks sit in a static map shared by all callers and run when Collect is called, in
 * key order.
 */
#include "app/StateDump.h"

#include <spdlog/spdlog.h>

#include <cstdio>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace app {

void StateDump::Register(std::string key, Provider provider) { _providers[std::move(key)] = std::move(provider); }

void StateDump::Unregister(const std::string& key) { _providers.erase(key); }

void StateDump::Clear() { _providers.clear(); }

nlohmann::json StateDump::Collect() {
  nlohmann::json state = nlohmann::json::object();
  state["frameCount"] = engine::Time::frameCount();
  state["time"] = engine::Time::timeAsDouble();
  state["scene"] = engine::SceneManager::GetActiveSceneName();
  // Providers come after the built-in entries, so one registered as "time" replaces the engine's
  // value.
  for (const auto& [key, provider] : _providers) {
    try {
      state[key] = provider();
    } catch (const std::exception& e) {
      spdlog::error("State dump: entry \"{}\" failed: {}", key, e.what());
      state[key] = nullptr;
    }
  }
  return state;
}

bool StateDump::Write(const std::filesystem::path& file) {
  const std::string text = Collect().dump(2) + "\n";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // The file is closed even after a short write, and the result counts because buffered bytes may
  // fail only then.
  written = out && std::fclose(out) == 0 && written;
  if (!written) {
    spdlog::error("State dump: cannot write {}", file.string());
    return false;
  }
  return true;
}

}  // namespace app
