// Covers the screen with a short fade before a scene change and uncovers it after the load.
// Its object carries an animator with the triggers "fade_in" and "fade_out" and the state
// "ScreenFader_Out" (covered), and a full-screen cover image.
#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace game {

class ScreenFader : public engine::Component {
 public:
  static constexpr float DURATION = 0.37f;
  static inline engine::Ref<ScreenFader> instance;
  engine::Ref<engine::Image> cover;

  void Awake() override { instance = this; }
  void OnEnable() override;
  void OnDisable() override;

  void FadeOut(std::function<void()> onComplete);
  void FadeIn(std::function<void()> onComplete);
  void GotoScene(int sceneIndex);

  // Adds the animator states and transitions the fader relies on.
  static void SetUpAnimator(engine::Object& object);

 private:
  int _listener = 0;
};

}  // namespace game
