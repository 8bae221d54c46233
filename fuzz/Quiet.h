// Fuzz targets run millions of inputs; the game's log lines would only slow them down.
#pragma once
#include <spdlog/spdlog.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  spdlog::set_level(spdlog::level::off);
  return 0;
}
