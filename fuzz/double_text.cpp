// Stored action stamps: any stored text reads as a number or the default; any number written
// reads back as itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/Quiet.h"
#include "game/ads/CUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::PlayerPrefs::SetString("stamp_time", text);
  game::CUtils::GetDouble("stamp_time", -1);
  if (size >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    game::CUtils::SetDouble("stamp_time", value);
    const double back = game::CUtils::GetDouble("stamp_time", -1);
    if (!std::isnan(value) && back != value) std::abort();
  }
  return 0;
}
