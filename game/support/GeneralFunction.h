// The one object that lives through the whole launch: performs scene changes, owns the apple
// counter label, and turns the back key into press-twice-to-quit.
#pragma once
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class GeneralFunction : public engine::Component {
 public:
  static inline engine::Ref<GeneralFunction> intance;
  engine::Ref<engine::Text> appleLbl;
  // Game time of the last back-key press that did not quit. Starts far in the past so the first
  // press after launch always asks first.
  float EscTime = -std::numeric_limits<float>::infinity();

  void Awake() override;
  void Update() override;

  void LoadSceneByName(const std::string& sceneName);
  void LoadSceneWithLoadingScreen(const std::string& sceneName);
  std::string LoadedSceneName() const;
  // Shows the balance less the apples still on their way to the counter (flying icons that
  // count up as they land; the balance already holds them).
  void ShowApples(int apples);
  static inline int applesOnTheWay = 0;

 private:
  std::string _appleTextLogged;
};

}  // namespace game
