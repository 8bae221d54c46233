// Scenes registered by name and build index with a builder; loads take effect at the end of
// the frame and destroy everything but the objects marked to survive.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// The scenes of one runtime: what is registered, what is loaded, what waits to load.
class SceneRegistry {
 public:
  using Builder = std::function<void()>;
  struct Scene {
    std::string name;
    int buildIndex;
    Builder builder;
  };

  void Register(std::string name, int buildIndex, Builder builder);
  const Scene* FindByName(std::string_view name) const;
  const Scene* FindByIndex(int index) const;
  size_t count() const { return _scenes.size(); }

  std::optional<std::string> pending;
  // The parts the load under way still has to build (SceneManager::BuildLater), in order.
  std::vector<Builder> later;
  bool building = false;  // a load is under way: its `loaded` listeners have not run yet
  bool inPasses = false;  // the next load leaves its later parts to the engine's passes
  std::string active;
  int activeIndex = -1;
  Event<const std::string&> loaded;
  Event<> unloaded;  // during each load, once the old scene is gone and before the new is built

 private:
  std::vector<Scene> _scenes;
};

// The current runtime's scenes. With no runtime there are none: loads are refused.
class SceneManager {
 public:
  using Builder = SceneRegistry::Builder;

  static void RegisterScene(std::string name, int buildIndex, Builder builder);
  static bool HasScene(std::string_view name);
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static std::string GetActiveSceneName();
  static int GetActiveSceneBuildIndex();

  // Runs after each load with the new scene's name.
  static Event<const std::string&>& sceneLoaded();

  // Engine only: the scene a load is pending for, if any.
  static std::optional<std::string> PendingLoad();
  // Engine only: applies a pending load; returns true when one happened.
  static bool ApplyPendingLoad();

  // Called by a builder: `part` builds more of the scene after the builder returns (after the
  // parts queued before it). A load builds every part before it is done, and its `loaded`
  // listeners run after the last; no frame runs in between.
  static void BuildLater(Builder part);
  // Engine only: the next load leaves its later parts to BuildNextPart, one a pass of a loop
  // that hands control back between passes (the browser's).
  static void BuildInPasses();
  // Engine only: builds the next part of the load under way; true while more are left (or the
  // load is not done yet).
  static bool BuildNextPart();
};

}  // namespace engine
