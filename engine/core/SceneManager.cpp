#include "engine/core/SceneManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine {

namespace {
Event<const std::string&>& LoadedEvent() {
  static Event<const std::string&> event;
  return event;
}
}  // namespace

void SceneManager::RegisterScene(std::string name, int buildIndex, Builder builder) {
  std::erase_if(_scenes, [&](const Scene& s) { return s.name == name || s.buildIndex == buildIndex; });
  _scenes.push_back({std::move(name), buildIndex, std::move(builder)});
}

const SceneManager::Scene* SceneManager::FindByName(std::string_view name) {
  for (auto& s : _scenes)
    if (s.name == name) return &s;
  return nullptr;
}

const SceneManager::Scene* SceneManager::FindByIndex(int index) {
  for (auto& s : _scenes)
    if (s.buildIndex == index) return &s;
  return nullptr;
}

bool SceneManager::HasScene(std::string_view name) { return FindByName(name) != nullptr; }

void SceneManager::LoadScene(std::string_view name) {
  if (!FindByName(name)) {
    spdlog::error("LoadScene: no scene named \"{}\"", name);
    return;
  }
  _pending = std::string(name);
}

void SceneManager::LoadScene(int buildIndex) {
  const Scene* s = FindByIndex(buildIndex);
  if (!s) {
    spdlog::error("LoadScene: no scene with build index {}", buildIndex);
    return;
  }
  _pending = s->name;
}

std::string SceneManager::GetActiveSceneName() { return _active; }
int SceneManager::GetActiveSceneBuildIndex() { return _activeIndex; }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(_scenes.size()); }
Event<const std::string&>& SceneManager::sceneLoaded() { return LoadedEvent(); }
bool SceneManager::HasPendingLoad() { return _pending.has_value(); }

bool SceneManager::ApplyPendingLoad() {
  if (!_pending) return false;
  const std::string name = *_pending;
  _pending.reset();
  const Scene* scene = FindByName(name);
  if (!scene) return false;
  World& world = Engine::Get().world();
  world.DestroyAllButSurvivors();
  world.EndOfFrame();
  PlayerPrefs::Checkpoint();
  _active = scene->name;
  _activeIndex = scene->buildIndex;
  spdlog::info("Scene \"{}\" loaded", _active);
  scene->builder();
  LoadedEvent().Invoke(_active);
  return true;
}

void SceneManager::Reset() {
  _scenes.clear();
  _pending.reset();
  _active.clear();
  _activeIndex = -1;
  LoadedEvent().RemoveAllListeners();
}

}  // namespace engine
