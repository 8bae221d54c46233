// Short messages shown one after another at the bottom of the screen. The toast's root object
// carries an animator with a bool "show"; the visible parts are its direct children.
#pragma once
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class Toast : public engine::Component {
 public:
  struct AToast {
    std::string msg;
    float time = 2;
  };

  static inline engine::Ref<Toast> instance;
  engine::Ref<engine::RectTransform> backgroundTransform;
  engine::Ref<engine::RectTransform> messageTransform;
  bool isShowing = false;
  std::deque<AToast> queue;
  // The background keeps this far from the screen's sides; a longer message is set smaller.
  static constexpr float kScreenMarginPoints = 12;
  static constexpr float kPaddingPoints = 30;

  void Awake() override;
  // Shows what the profile store has to tell the player (progress not saved, saved again).
  void Update() override;
  void ShowMessage(std::string msg, float time);
  void SetMessage(const std::string& msg);

  // Shows a message when a toast exists; logs it otherwise.
  static void Show(const std::string& msg, float time);

 private:
  void ShowOldest();
  void Hide();
  void CompleteHiding();
  void SetChildrenActive(bool active);
  void FitBackground(engine::Text& label);
  float _fontSize = 0;  // the message's own size, read from the label at the first message
};

}  // namespace game
