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
};

}  // namespace engine
