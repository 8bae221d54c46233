// Stored date-times: any text decodes to a moment that encodes back to the same count, or is
// refused with DateTimeDecodeError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/WallClock.h"
#include "fuzz/Quiet.h"
#include "game/core/GameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const auto moment = game::GameManager::DecodeDateTime(text);
    const std::string again = game::GameManager::EncodeDateTime(moment);
    if (game::GameManager::DecodeDateTime(again) != moment) std::abort();
    engine::WallClock::LocalSecondsSinceEpoch(moment);
  } catch (const game::DateTimeDecodeError&) {
  }
  return 0;
}
