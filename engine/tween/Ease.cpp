/*
 * Maps an elapsed fraction to progress through a constant table that pairs each ease with its name
 * and a function. EaseValue settles both ends before it looks up the table, so the formulas see
 * only fractions strictly between 0 and 1. The exponential ones need this: InExpo would give 2^-10
 * at 0, not 0. Values and names are found by index, while parsing a name scans the table.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // overshoot of the Back family
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPi / 3;  // one elastic wobble per 0.3 of the run
// InOutElastic advances its angle by 20 * t, so one wobble takes 4.5 / 20 = 0.225 of the run.
constexpr float kElasticInOut = 2 * kPi / 4.5f;

float Pow(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
// The In, Out and InOut forms of a power curve.
float InPow(float t, int n) { return Pow(t, n); }
// The In curve turned end for end: OutPow(t) = 1 - InPow(1 - t).
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
// The halves meet at 0.5: for n = 2 the first tends to 2 * 0.25 = 0.5 and the second gives 1 - 1 /
// 2 = 0.5.
float InOutPow(float t, int n) { return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2; }

// Four parabolas that touch 1 at 1/d, 2/d, 2.5/d and 1. They join without a jump because n = d *
// d: the second dips to 0.75 at 1.5/d and is back at 0.25 + 0.75 = 1 at 2/d. Changing either
// constant alone breaks the joins. In the later branches the comma operator centres t on its arc
// before the square is taken.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
  if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
  return t -= 2.625f / d, n * t * t + 0.984375f;
}

// Pulls back below 0 first, then overshoots 1 by as much: about -0.1 at t = 0.25 and 1.1 at t =
// 0.75.
float InOutBack(float t) {
  constexpr float c = kBackInOut;
  const float u = 2 * t;
  return t < 0.5f ? u * u * ((c + 1) * u - c) / 2 : ((u - 2) * (u - 2) * ((c + 1) * (u - 2) + c) + 2) / 2;
}

float InOutElastic(float t) {
  // At t = 0.5 the angle is -1.125 * 2 * pi / 4.5 = -pi / 2, so s is -1 and both halves meet at
  // 0.5.
  const float s = std::sin((20 * t - 11.125f) * kElasticInOut);
  return t < 0.5f ? -std::exp2(20 * t - 10) * s / 2 : std::exp2(-20 * t + 10) * s / 2 + 1;
}

// Lambdas without captures convert to plain function pointers, which lets the table be constexpr.
// The names view string literals, so what EaseName returns stays valid for the whole run.
struct EaseEntry {
  Ease ease;
  std::string_view name;
  float (*fn)(float);
};

// In enum order, so an ease indexes its own entry.
constexpr std::array<EaseEntry, 31> kEases{{
    {Ease::Linear, "Linear", [](float t) { return t; }},
    {Ease::InSine, "InSine", [](float t) { return 1 - std::cos(t * kPi / 2); }},
    {Ease::OutSine, "OutSine", [](float t) { return std::sin(t * kPi / 2); }},
    {Ease::InOutSine, "InOutSine", [](float t) { return -(std::cos(kPi * t) - 1) / 2; }},
    {Ease::InQuad, "InQuad", [](float t) { return InPow(t, 2); }},
    {Ease::OutQuad, "OutQuad", [](float t) { return OutPow(t, 2); }},
    {Ease::InOutQuad, "InOutQuad", [](float t) { return InOutPow(t, 2); }},
    {Ease::InCubic, "InCubic", [](float t) { return InPow(t, 3); }},
    {Ease::OutCubic, "OutCubic", [](float t) { return OutPow(t, 3); }},
    {Ease::InOutCubic, "InOutCubic", [](float t) { return InOutPow(t, 3); }},
    {Ease::InQuart, "InQuart", [](float t) { return InPow(t, 4); }},
    {Ease::OutQuart, "OutQuart", [](float t) { return OutPow(t, 4); }},
    {Ease::InOutQuart, "InOutQuart", [](float t) { return InOutPow(t, 4); }},
    {Ease::InQuint, "InQuint", [](float t) { return InPow(t, 5); }},
    {Ease::OutQuint, "OutQuint", [](float t) { return OutPow(t, 5); }},
    {Ease::InOutQuint, "InOutQuint", [](float t) { return InOutPow(t, 5); }},
    {Ease::InExpo, "InExpo", [](float t) { return std::exp2(10 * t - 10); }},
    {Ease::OutExpo, "OutExpo", [](float t) { return 1 - std::exp2(-10 * t); }},
    {Ease::InOutExpo, "InOutExpo",
     [](float t) { return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2; }},
    {Ease::InCirc, "InCirc", [](float t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, "OutCirc", [](float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::InOutCirc, "InOutCirc",
     [](float t) {
       // Splitting at 0.5 keeps both radicands from going negative; each reaches 0 there, and the
       // halves meet at 0.5.
       return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
     }},
    {Ease::InBack, "InBack", [](float t) { return (kBack + 1) * t * t * t - kBack * t * t; }},
    {Ease::OutBack, "OutBack", [](float t) { return 1 + (kBack + 1) * Pow(t - 1, 3) + kBack * Pow(t - 1, 2); }},
    {Ease::InOutBack, "InOutBack", InOutBack},
    {Ease::InElastic, "InElastic",
     [](float t) { return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic); }},
    {Ease::OutElastic, "OutElastic",
     [](float t) { return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * kElastic) + 1; }},
    {Ease::InOutElastic, "InOutElastic", InOutElastic},
    {Ease::InBounce, "InBounce", [](float t) { return 1 - OutBounce(1 - t); }},
    {Ease::OutBounce, "OutBounce", OutBounce},
    {Ease::InOutBounce, "InOutBounce",
     [](float t) { return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2; }},
}};

// Runs at compile time, so a misplaced entry stops the build. It walks the table and not the enum,
// so an ease appended to the enum needs an entry here too.
consteval bool InEnumOrder() {
  for (size_t i = 0; i < kEases.size(); ++i)
    if (static_cast<size_t>(kEases[i].ease) != i) return false;
  return true;
}
static_assert(InEnumOrder(), "kEases must list the eases in enum order");

// The index isn't range-checked; ease must be one of the enumerators.
const EaseEntry& Entry(Ease ease) { return kEases[static_cast<size_t>(ease)]; }

}  // namespace

float EaseValue(Ease ease, float t) {
  if (!(t > 0)) return 0;  // NaN too
  if (t >= 1) return 1;
  return Entry(ease).fn(t);
}

std::string_view EaseName(Ease ease) { return Entry(ease).name; }

// The match is exact and case-sensitive: "OutQuad" is found, "outquad" gives nullopt.
std::optional<Ease> ParseEase(std::string_view name) {
  for (const auto& e : kEases)
    if (e.name == name) return e.ease;
  return std::nullopt;
}

}  // namespace engine
