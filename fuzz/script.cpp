// --script parser: any text parses to actions and capped errors, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/ScriptRunner.h"
#include "fuzz/Quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const app::Script script =
      app::ScriptRunner::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  for (const app::ScriptAction& a : script.actions)
    if (!(a.atSeconds >= 0)) std::abort();
  return 0;
}
