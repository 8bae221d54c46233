// Contracts: a broken one is a bug in the caller. Debug builds stop on it with the message, so
// tests and sanitizer runs catch it where it happens; release builds log it and the caller
// degrades (skips the call, clamps the index), as a player's game must go on.
//
//   if (!ENGINE_EXPECT(index < count, "layout index out of range")) return;
#pragma once

namespace engine {

// Reports a broken contract: stops the process in debug builds, logs an error in release ones.
void ContractBroken(const char* condition, const char* message, const char* file, int line);

}  // namespace engine

// True when `condition` holds; otherwise reports it (see above) and yields false.
#define ENGINE_EXPECT(condition, message) \
  (static_cast<bool>(condition) ? true : (::engine::ContractBroken(#condition, message, __FILE__, __LINE__), false))
