// The house palette: the colours the menus, the windows, the house ads and the demo scene share,
// defined once here because every layer that draws them may include the engine's public headers.
#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine::palette {

inline constexpr uint32_t kGoldRgb = 0xffd54a;   // titles, prices, keys
inline constexpr uint32_t kGreenRgb = 0x3ccf6e;  // buttons that go on: play, unlock, rate, watch
inline constexpr Color kGold = Color::Hex(kGoldRgb);
inline constexpr Color kGreen = Color::Hex(kGreenRgb);

}  // namespace engine::palette
