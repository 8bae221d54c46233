/*
 * Reports a broken contract by build type: with NDEBUG it logs and returns, so callers need a
 * fallback; otherwise it prints and aborts.
 */
#include "engine/core/Contract.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

void ContractBroken(const char* condition, const char* message, const char* file, int line) {
#ifdef NDEBUG
  spdlog::error("contract broken at {}:{}: {} ({})", file, line, message, condition);
#else
  std::fprintf(stderr, "contract broken at %s:%d: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
#endif
}

}  // namespace engine
