/*
 * Loads scenes in two stages: LoadScene only records a name, and ApplyPendingLoad later clears the
 * world and runs that scene's builder. Parts the builder queues are then run by BuildNextPart,
 * either straight away or one per outside call, and the loaded event fires once none are left. All
 * of this state sits in the current runtime's registry.
 */
#include "engine/core/SceneManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/Contract.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"

namespace engine {

void SceneRegistry::Register(std::string name, int buildIndex, Builder builder) {
  // A match on either key is replaced, so both lookups stay unique. Registering "A" at 0 over "A"
  // at 3 and "B" at 0 removes both old entries.
  std::erase_if(_scenes, [&](const Scene& s) { return s.name == name || s.buildIndex == buildIndex; });
  _scenes.push_back({std::move(name), buildIndex, std::move(builder)});
}

// The result points into the vector, so it holds only until the next Register.
const SceneRegistry::Scene* SceneRegistry::FindByName(std::string_view name) const {
  for (auto& s : _scenes)
    if (s.name == name) return &s;
  return nullptr;
}

const SceneRegistry::Scene* SceneRegistry::FindByIndex(int index) const {
  for (auto& s : _scenes)
    if (s.buildIndex == index) return &s;
  return nullptr;
}

namespace {

SceneRegistry* Scenes() {
  Runtime* runtime = Runtime::Current();
  return runtime ? &runtime->scenes() : nullptr;
}

// Registering or listening needs a runtime to keep the registration: its absence is a caller bug.
SceneRegistry& RequiredScenes() {
  static SceneRegistry discarded;  // takes what a release build cannot keep
  SceneRegistry* scenes = Scenes();
  if (!ENGINE_EXPECT(scenes, "scenes used with no engine running")) return discarded = SceneRegistry();
  return *scenes;
}

}  // namespace

void SceneManager::RegisterScene(std::string name, int buildIndex, Builder builder) {
  RequiredScenes().Register(std::move(name), buildIndex, std::move(builder));
}

bool SceneManager::HasScene(std::string_view name) {
  const SceneRegistry* scenes = Scenes();
  return scenes && scenes->FindByName(name);
}

void SceneManager::LoadScene(std::string_view name) {
  SceneRegistry* scenes = Scenes();
  if (!scenes || !scenes->FindByName(name)) {
    spdlog::error("LoadScene: no scene named \"{}\"", name);
    return;
  }
  // A later request before the load is applied overwrites this one.
  scenes->pending = std::string(name);
}

void SceneManager::LoadScene(int buildIndex) {
  SceneRegistry* scenes = Scenes();
  const SceneRegistry::Scene* s = scenes ? scenes->FindByIndex(buildIndex) : nullptr;
  if (!s) {
    spdlog::error("LoadScene: no scene with build index {}", buildIndex);
    return;
  }
  scenes->pending = s->name;
}

std::string SceneManager::GetActiveSceneName() {
  const SceneRegistry* scenes = Scenes();
  return scenes ? scenes->active : std::string();
}

int SceneManager::GetActiveSceneBuildIndex() {
  const SceneRegistry* scenes = Scenes();
  return scenes ? scenes->activeIndex : -1;
}

Event<const std::string&>& SceneManager::sceneLoaded() { return RequiredScenes().loaded; }

std::optional<std::string> SceneManager::PendingLoad() {
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->scenes().pending : std::nullopt;
}

bool SceneManager::ApplyPendingLoad() {
  Runtime* runtime = Runtime::Current();
  if (!runtime || !runtime->scenes().pending) return false;
  SceneRegistry& scenes = runtime->scenes();
  // Copied and cleared first, so a LoadScene made while this load runs stays pending for the next
  // call.
  const std::string name = *scenes.pending;
  scenes.pending.reset();
  const SceneRegistry::Scene* scene = scenes.FindByName(name);
  if (!scene) return false;
  World& world = runtime->world();
  world.DestroyAllButSurvivors();
  world.EndOfFrame();
  // Listeners still read the old scene's name and index as active here.
  scenes.unloaded.Invoke();
  scenes.active = scene->name;
  scenes.activeIndex = scene->buildIndex;
  spdlog::info("Scene \"{}\" loaded", scenes.active);
  // Parts left over from an unfinished load must not be built into this scene.
  scenes.later.clear();
  scenes.building = true;
  scene->builder();
  // Read after the builder, so the builder itself can ask for passes. The flag serves one load,
  // and `building` stays true until BuildNextPart finishes it.
  if (scenes.inPasses) {
    scenes.inPasses = false;
    return true;
  }
  // Runs at least once even with nothing queued, as that call fires `loaded`.
  while (BuildNextPart()) {
  }
  return true;
}

void SceneManager::BuildLater(Builder part) {
  if (Runtime* runtime = Runtime::Current()) runtime->scenes().later.push_back(std::move(part));
}

void SceneManager::BuildInPasses() {
  if (Runtime* runtime = Runtime::Current()) runtime->scenes().inPasses = true;
}

bool SceneManager::BuildNextPart() {
  Runtime* runtime = Runtime::Current();
  if (!runtime || !runtime->scenes().building) return false;
  SceneRegistry& scenes = runtime->scenes();
  if (!scenes.later.empty()) {
    // Taken off the queue before it runs, because the part may queue more and reallocate the
    // vector.
    Builder part = std::move(scenes.later.front());
    scenes.later.erase(scenes.later.begin());
    part();
    // With two parts queued, the first call returns true; the second builds the last part,
    // finishes the load and returns false.
    if (!scenes.later.empty()) return true;
  }
  // Cleared before the listeners run, so a nested call cannot fire `loaded` twice.
  scenes.building = false;
  scenes.loaded.Invoke(scenes.active);
  return false;
}

}  // namespace engine
