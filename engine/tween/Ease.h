// Easing functions: map the elapsed fraction of a tween (0..1) to its progress.
#pragma once
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,

  InSine,
  OutSine,
  InOutSine,

  InQuad,
  OutQuad,
  InOutQuad,

  InCubic,
  OutCubic,
  InOutCubic,

  InQuart,
  OutQuart,
  InOutQuart,

  InQuint,
  OutQuint,
  InOutQuint,

  InExpo,
  OutExpo,
  InOutExpo,

  InCirc,
  OutCirc,
  InOutCirc,

  InBack,
  OutBack,
  InOutBack,

  InElastic,
  OutElastic,
  InOutElastic,

  InBounce,
  OutBounce,
  InOutBounce,
};

// The easing a tween gets when none is chosen.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress at fraction t. t is clamped to 0..1 and the ends map exactly to 0 and 1; in between,
// Back and Elastic overshoot.
float EaseValue(Ease ease, float t);

// Names as written in design data: "Linear", "OutQuad", "InOutBounce", …
std::string_view EaseName(Ease ease);
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace engine
