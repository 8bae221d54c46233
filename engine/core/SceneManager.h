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

class SceneManager {
 public:
  using Builder = std::function<void()>;

  static void RegisterScene(std::string name, int buildIndex, Builder builder);
  static bool HasScene(std::string_view name);
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static std::string GetActiveSceneName();
  static int GetActiveSceneBuildIndex();
  static int sceneCountInBuildSettings();

  // Runs after each load with the new scene's name.
  static Event<const std::string&>& sceneLoaded();

  // Engine only: applies a pending load; returns true when one happened.
  static bool ApplyPendingLoad();
  static bool HasPendingLoad();
  static void Reset();

 private:
  struct Scene {
    std::string name;
    int buildIndex;
    Builder builder;
  };
  static const Scene* FindByName(std::string_view name);
  static const Scene* FindByIndex(int index);
  static inline std::vector<Scene> _scenes;
  static inline std::optional<std::string> _pending;
  static inline std::string _active;
  static inline int _activeIndex = -1;
};

}  // namespace engine
