// What entering an animator state plays on the animator's object: a fade of its canvas group,
// a uniform scale, and what happens when the clip ends.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct AnimatorClip {
  enum class AtEnd { Nothing, DeactivateSelf, DeactivateChildren };

  std::string name;
  float durationSeconds = 0.25f;
  std::optional<float> alphaFrom, alphaTo;  // canvas group alpha
  std::optional<float> scaleFrom, scaleTo;  // uniform local scale
  AtEnd atEnd = AtEnd::Nothing;

  // Pops in: scale 0.8 to 1 while fading in.
  static AnimatorClip Show(float seconds = 0.25f) { return {"show", seconds, 0.0f, 1.0f, 0.8f, 1.0f, AtEnd::Nothing}; }
  // Fades out, then deactivates the object (or only its children).
  static AnimatorClip Hide(float seconds = 0.2f, AtEnd atEnd = AtEnd::DeactivateSelf) {
    return {"hide", seconds, 1.0f, 0.0f, std::nullopt, std::nullopt, atEnd};
  }
  static AnimatorClip Fade(float fromAlpha, float toAlpha, float seconds = 0.3f) {
    return {"fade", seconds, fromAlpha, toAlpha, std::nullopt, std::nullopt, AtEnd::Nothing};
  }
  // "show", "hide" or "fade" (a fade in) with their default timings; nullopt for other names.
  static std::optional<AnimatorClip> Named(std::string_view clipName) {
    if (clipName == "show") return Show();
    if (clipName == "hide") return Hide();
    if (clipName == "fade") return Fade(0, 1);
    return std::nullopt;
  }
};

}  // namespace engine
