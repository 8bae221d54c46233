// The house ads as screens: a banner strip at the bottom and the full-screen interstitial and
// rewarded "video". Main thread only; they survive scene loads like a real network's views.
#pragma once
#include <functional>

namespace engine {
class Object;
}

namespace sdk::house {

// A 320 x 50 strip at the bottom of the screen, on screen exactly while `visible()` is true.
// It removes itself once `alive()` turns false.
engine::Object* BuildBanner(std::function<bool()> visible, std::function<bool()> alive);

enum class FullScreenKind { Interstitial, RewardedVideo };

// `finish(earned)` runs once when the ad closes: `earned` only for a video watched to its end.
engine::Object* ShowFullScreen(FullScreenKind kind, std::function<void(bool earned)> finish);

}  // namespace sdk::house
